#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info), using every core: everything, or only
# the targets named (scripts/build.sh ciranduvel builds the program alone).
set -euo pipefail
cd "$(dirname "$0")/.."
# In CI (CI=true) the program's own warnings are errors.
werror=()
if [ "${CI:-}" = "true" ]; then werror=(-DCIRANDUVEL_WERROR=ON); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" >/dev/null
if [ $# -gt 0 ]; then
  cmake --build build -j"$(nproc)" --target "$@"
else
  cmake --build build -j"$(nproc)"
fi
