#!/bin/sh
# A virtual X display of its own for the booth's placement tests, kept by its pid:
#   iniciar <pasta> um|dois   starts Xvfb on a free display (-displayfd) and sets up one monitor with a
#                             work area above a 40 px panel, or two monitors side by side (xrandr)
#   rodar <pasta> <programa> <filtro>   runs the tests on that display (xcb)
#   parar <pasta>             ends that Xvfb
set -eu
acao=$1
pasta=$2
case "$acao" in
iniciar)
  modo=$3
  mkdir -p "$pasta"
  rm -f "$pasta/display" "$pasta/pid"
  if [ "$modo" = dois ]; then tela=2390x768x24; else tela=1366x768x24; fi
  # -noreset: the monitors and the work area stay when the setting client exits.
  Xvfb -displayfd 3 -noreset -nolisten tcp -screen 0 "$tela" 3>"$pasta/display" >"$pasta/xvfb.log" 2>&1 &
  echo $! >"$pasta/pid"
  i=0
  while ! grep -q '[0-9]' "$pasta/display" 2>/dev/null; do
    i=$((i + 1))
    if [ $i -gt 200 ] || ! kill -0 "$(cat "$pasta/pid")" 2>/dev/null; then
      cat "$pasta/xvfb.log" >&2
      exit 1
    fi
    sleep 0.05
  done
  DISPLAY=":$(tr -dc '0-9' <"$pasta/display")"
  export DISPLAY
  if [ "$modo" = dois ]; then
    xrandr --setmonitor '*A' 1366/361x768/203+0+0 screen
    xrandr --setmonitor B 1024/271x768/203+1366+0 none
    xrandr --listmonitors
  else
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1366, 728"
    xprop -root _NET_WORKAREA
  fi
  ;;
rodar)
  programa=$3
  filtro=$4
  DISPLAY=":$(tr -dc '0-9' <"$pasta/display")"
  export DISPLAY
  QT_QPA_PLATFORM=xcb
  export QT_QPA_PLATFORM
  exec "$programa" --gtest_filter="$filtro"
  ;;
parar)
  if [ -f "$pasta/pid" ]; then
    pid=$(cat "$pasta/pid")
    kill "$pid" 2>/dev/null || true
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do
      i=$((i + 1))
      sleep 0.05
    done
    rm -f "$pasta/pid"
  fi
  ;;
*)
  echo "uso: $0 iniciar|rodar|parar <pasta> ..." >&2
  exit 2
  ;;
esac
