#!/usr/bin/env bash
# Runs a command on a virtual X server of its own, as a player's desktop would
# run the game, and ends the server with it.
#   with-x.sh [--wm] [--screen WxH] [--depth BITS] -- COMMAND [ARG]...
# The server has only its built-in fonts (like a desktop without the core
# fonts), picks a free display number itself and never resets. With --wm,
# openbox manages the windows, as on a desktop; without it nobody does, and
# keyboard focus is whatever the clients set. The command's status is ours;
# 77 means the tools are missing (CTest then reports the test as skipped).
set -euo pipefail

wm=0
screen=1280x1024
depth=24
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=1 ;;
    --screen) screen=$2; shift ;;
    --depth) depth=$2; shift ;;
    --) shift; break ;;
    *) echo "with-x.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift
done

for tool in Xvfb xdotool xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "with-x.sh: $tool is not installed: skipped" >&2
    exit 77
  fi
done
if [ "$wm" = 1 ] && ! command -v openbox >/dev/null; then
  echo "with-x.sh: openbox is not installed: skipped" >&2
  exit 77
fi

work=$(mktemp -d)
server=
manager=
finish() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null || true
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

# Xvfb writes the display number it took to the file descriptor once it is
# ready for clients.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 "${screen}x${depth}" -fp built-ins -noreset -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
exec 3>&-
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  kill -0 "$server" 2>/dev/null || { cat "$work/xvfb.log" >&2; exit 1; }
  sleep 0.05
done
[ -s "$work/display" ] || { echo "with-x.sh: Xvfb did not start" >&2; exit 1; }
export DISPLAY=":$(cat "$work/display")"
unset WAYLAND_DISPLAY

if [ "$wm" = 1 ]; then
  # Ready once it runs its start-up command, after it has taken over the
  # screen and before it handles its first event. It claims the screen well
  # before: a window mapped in between may never be managed, and SDL waits
  # for the map without end.
  openbox --sm-disable --startup "touch '$work/wm-ready'" >"$work/openbox.log" 2>&1 &
  manager=$!
  for _ in $(seq 600); do
    [ -e "$work/wm-ready" ] && break
    kill -0 "$manager" 2>/dev/null || { cat "$work/openbox.log" >&2; exit 1; }
    sleep 0.05
  done
  [ -e "$work/wm-ready" ] || { echo "with-x.sh: openbox did not start" >&2; exit 1; }
fi

"$@"
