#!/usr/bin/env bash
# Set-up, build of the program (not the tests) and its start.
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "Sem tela gráfica: rode no ambiente gráfico do computador (num terminal aberto na área de trabalho)," \
       "não numa sessão sem tela como o SSH." >&2
  exit 1
fi
bash scripts/setup.sh
bash scripts/build.sh ciranduvel
exec ./build/ciranduvel "$@"
