#!/usr/bin/env bash
# Configures and builds into build/ (Release with debug info), using every core.
set -euo pipefail
cd "$(dirname "$0")/.."
# In CI (CI=true) the program's own warnings are errors.
werror=()
if [ "${CI:-}" = "true" ]; then werror=(-DCIRANDUVEL_WERROR=ON); fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo "${werror[@]}" >/dev/null
cmake --build build -j"$(nproc)"
