#!/bin/sh
# A virtual X display of its own for the booth's placement tests, kept by its pid:
#   iniciar <pasta> um|dois[_openbox|_icewm] [painel]   starts Xvfb on a free display (-displayfd)
#                             and sets up one monitor with a work area above a 40 px panel, or two
#                             monitors side by side (xrandr); with _openbox or _icewm, that window
#                             manager runs on it with its own default settings (openbox: the panel's
#                             room as its bottom margin; icewm: without its task bar, the panel's room
#                             kept by the dock window of the program painel)
#   iniciar <pasta> um_xfwm4|um_kwin|um_i3|um_fluxbox|um_icewmtarefas   one 1024 x 768 monitor under
#                             that desktop's window manager with its defaults and its own panel or bar
#                             (xfwm4 with xfce4-panel, i3 with i3bar, fluxbox with its toolbar, icewm
#                             with its task bar; kwin alone), on a
#                             session bus of their own; no settings of the user's (HOME is the folder)
#   rodar <pasta> <programa> <filtro>   runs the tests on that display (xcb), the window manager's pid
#                             in CIRANDUVEL_GERENTE_PID
#   parar <pasta>             ends that window manager and that Xvfb
set -eu
acao=$1
pasta=$2

# Waits (at most 10 s) for the command to succeed.
esperar() {
  i=0
  until "$@" >/dev/null 2>&1; do
    i=$((i + 1))
    if [ $i -gt 200 ]; then return 1; fi
    sleep 0.05
  done
}

# Ends the process of the pid file (at most 5 s), then forgets it; one a test left stopped, too.
encerrar() {
  if [ -f "$1" ]; then
    pid=$(cat "$1")
    # The desktop's programs run in a group of their own (setsid): the whole group ends.
    kill -- "-$pid" 2>/dev/null || true
    kill -CONT -- "-$pid" 2>/dev/null || true
    kill "$pid" 2>/dev/null || true
    kill -CONT "$pid" 2>/dev/null || true
    i=0
    while kill -0 "$pid" 2>/dev/null && [ $i -lt 100 ]; do
      i=$((i + 1))
      sleep 0.05
    done
    rm -f "$1"
  fi
}

case "$acao" in
iniciar)
  modo=$3
  monitores=${modo%_*}
  gerente=${modo#"$monitores"}
  gerente=${gerente#_}
  mkdir -p "$pasta"
  # One display per folder: an earlier one still running (a repeated run) ends first.
  encerrar "$pasta/painel.pid"
  encerrar "$pasta/wm.pid"
  encerrar "$pasta/dbus.pid"
  encerrar "$pasta/pid"
  rm -f "$pasta/display"
  case "$gerente" in
  xfwm4 | kwin | i3 | fluxbox | icewmtarefas) desktop=sim ;;
  *) desktop= ;;
  esac
  if [ "$monitores" = dois ]; then
    tela=2390x768x24
  elif [ -n "$desktop" ]; then
    tela=1024x768x24
  else
    tela=1366x768x24
  fi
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
  if [ "$monitores" = dois ]; then
    xrandr --setmonitor '*A' 1366/361x768/203+0+0 screen
    xrandr --setmonitor B 1024/271x768/203+1366+0 none
    xrandr --listmonitors
    margem=0
  elif [ -n "$desktop" ]; then
    margem=0
  else
    xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, 1366, 728"
    xprop -root _NET_WORKAREA
    margem=40
  fi
  case "$gerente" in
  openbox)
    # openbox with its own settings only: the panel's room as its bottom margin, click to focus.
    cat >"$pasta/rc.xml" <<FIM
<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <margins><top>0</top><bottom>$margem</bottom><left>0</left><right>0</right></margins>
</openbox_config>
FIM
    openbox --sm-disable --config-file "$pasta/rc.xml" >"$pasta/wm.log" 2>&1 &
    echo $! >"$pasta/wm.pid"
    ;;
  icewm)
    # icewm with its own settings but for its task bar (a panel of ours stands for it), none of the
    # user's: its settings folder is the test's.
    mkdir -p "$pasta/icewm"
    echo 'ShowTaskBar=0' >"$pasta/icewm/preferences"
    ICEWM_PRIVCFG="$pasta/icewm" icewm >"$pasta/wm.log" 2>&1 &
    echo $! >"$pasta/wm.pid"
    ;;
  xfwm4 | kwin | i3 | fluxbox | icewmtarefas)
    # A desktop's window manager with its defaults: a home, settings and a session bus of its own.
    rm -rf "$pasta/casa"
    mkdir -p "$pasta/casa/.config" "$pasta/casa/.cache" "$pasta/casa/.local/share"
    HOME="$pasta/casa"
    XDG_CONFIG_HOME="$pasta/casa/.config"
    XDG_CACHE_HOME="$pasta/casa/.cache"
    XDG_DATA_HOME="$pasta/casa/.local/share"
    export HOME XDG_CONFIG_HOME XDG_CACHE_HOME XDG_DATA_HOME
    setsid dbus-daemon --session --nofork --print-address 3 3>"$pasta/dbus" >"$pasta/dbus.log" 2>&1 &
    echo $! >"$pasta/dbus.pid"
    if ! esperar grep -q unix: "$pasta/dbus"; then
      cat "$pasta/dbus.log" >&2
      exit 1
    fi
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$pasta/dbus")
    export DBUS_SESSION_BUS_ADDRESS
    case "$gerente" in
    xfwm4)
      setsid xfwm4 --replace >"$pasta/wm.log" 2>&1 &
      echo $! >"$pasta/wm.pid"
      ;;
    kwin)
      setsid kwin_x11 --replace >"$pasta/wm.log" 2>&1 &
      echo $! >"$pasta/wm.pid"
      ;;
    i3)
      # i3's default settings, as its first-start wizard writes them for a new user (the wizard itself,
      # which asks for them and holds the keyboard meanwhile, is answered).
      mkdir -p "$XDG_CONFIG_HOME/i3"
      grep -v 'i3-config-wizard' /etc/i3/config >"$XDG_CONFIG_HOME/i3/config"
      setsid i3 -c "$XDG_CONFIG_HOME/i3/config" >"$pasta/wm.log" 2>&1 &
      echo $! >"$pasta/wm.pid"
      ;;
    fluxbox)
      setsid fluxbox >"$pasta/wm.log" 2>&1 &
      echo $! >"$pasta/wm.pid"
      ;;
    icewmtarefas)
      # icewm as a new user has it: its own task bar along the bottom, with a button for each window.
      setsid icewm >"$pasta/wm.log" 2>&1 &
      echo $! >"$pasta/wm.pid"
      ;;
    esac
    ;;
  esac
  if [ -n "$gerente" ]; then
    if ! esperar sh -c 'xprop -root _NET_SUPPORTING_WM_CHECK | grep -q "window id"'; then
      cat "$pasta/wm.log" >&2
      exit 1
    fi
    if [ "$gerente" = xfwm4 ]; then
      # Xfce's panel with its default layout (the top bar with its menu, task buttons and clock, and the
      # dock at the bottom), as a new user's session has it.
      setsid xfce4-panel >"$pasta/painel.log" 2>&1 &
      echo $! >"$pasta/painel.pid"
      if ! esperar sh -c "xprop -root _NET_WORKAREA | grep -q '= 0, [1-9]'"; then
        cat "$pasta/painel.log" >&2
        exit 1
      fi
    fi
    if [ "$gerente" = icewmtarefas ] &&
       ! esperar sh -c "xprop -root _NET_WORKAREA | grep -q '= 0, 0, 1024, [1-9]'"; then
      cat "$pasta/wm.log" >&2
      exit 1
    fi
    if [ "$gerente" = i3 ] && ! esperar sh -c 'xdotool search --class i3bar'; then
      cat "$pasta/wm.log" >&2
      exit 1
    fi
    if [ "$gerente" = icewm ] && [ "$margem" -gt 0 ]; then
      # The panel's room: a dock window along the bottom, whose strut the window manager keeps free.
      "$4" "$margem" >"$pasta/painel.log" 2>&1 &
      echo $! >"$pasta/painel.pid"
    fi
    # (icewm writes no work area while no window keeps room: the whole screen then)
    if [ -z "$desktop" ] && [ "$gerente$margem" != icewm0 ] &&
       ! esperar sh -c "xprop -root _NET_WORKAREA | grep -q '= 0, 0, [0-9]*, $((768 - margem))'"; then
      cat "$pasta/wm.log" >&2
      exit 1
    fi
    xprop -root _NET_WORKAREA _NET_SUPPORTING_WM_CHECK
  fi
  ;;
rodar)
  programa=$3
  filtro=$4
  DISPLAY=":$(tr -dc '0-9' <"$pasta/display")"
  export DISPLAY
  QT_QPA_PLATFORM=xcb
  export QT_QPA_PLATFORM
  # The window manager's pid, for the tests that make it late (stopped a moment, then continued).
  CIRANDUVEL_GERENTE_PID=$(cat "$pasta/wm.pid" 2>/dev/null || true)
  export CIRANDUVEL_GERENTE_PID
  # A desktop's session bus, as its programs have it.
  if [ -f "$pasta/dbus" ]; then
    DBUS_SESSION_BUS_ADDRESS=$(head -n 1 "$pasta/dbus")
    export DBUS_SESSION_BUS_ADDRESS
  fi
  exec "$programa" --gtest_filter="$filtro"
  ;;
parar)
  encerrar "$pasta/painel.pid"
  encerrar "$pasta/wm.pid"
  encerrar "$pasta/dbus.pid"
  encerrar "$pasta/pid"
  ;;
*)
  echo "uso: $0 iniciar|rodar|parar <pasta> ..." >&2
  exit 2
  ;;
esac
