#!/usr/bin/env bash
# scale-fits.sh GAME: run by with-x.sh on a 1920 x 1080 virtual screen.
# Starts the game at --scale 3, which does not fit there, and checks that it
# says so in one line, opens at scale 2 wholly on the screen (the window
# manager's frame included), and quits with status 0 on Ctrl+Q typed over
# its playfield.
set -euo pipefail

game=$1
work=$(mktemp -d)
pid=
finish() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
fail() {
  echo "scale-fits: $*" >&2
  cat "$work/out" "$work/err" >&2
  exit 1
}

SDL_AUDIODRIVER=dummy "$game" --scale 3 >"$work/out" 2>"$work/err" &
pid=$!
# Shown, placed and sized by the time the game is ready to run.
for _ in $(seq 300); do
  grep -q '^CApplication::ReadyToRun$' "$work/out" && break
  kill -0 "$pid" 2>/dev/null || fail "the game ended before it was ready"
  sleep 0.05
done
grep -q '^CApplication::ReadyToRun$' "$work/out" || fail "the game was not ready in 15 s"
wid=$(xdotool search --name '^Zorpwack$' | head -n 1)
[ -n "$wid" ] || fail "no window named Zorpwack"
sleep 0.5  # the window manager's last move

geometry() { xwininfo "$@" | awk -F: '/Absolute upper-left X/ {x=$2} /Absolute upper-left Y/ {y=$2}
  /^  Width/ {w=$2} /^  Height/ {h=$2} END {print x+0, y+0, w+0, h+0}'; }
read -r _ _ screen_w screen_h < <(geometry -root)
read -r x y w h < <(geometry -id "$wid")
# The frame's left, right, top and bottom, where a window manager adds one.
read -r left right top bottom < <(xprop -id "$wid" _NET_FRAME_EXTENTS | awk -F= '
  /=/ {gsub(/,/, " ", $2); print $2; next} {print 0, 0, 0, 0}')
echo "scale-fits: window $w x $h at $x, $y; frame $left $right $top $bottom; screen $screen_w x $screen_h"
[ "$w" -eq 1282 ] && [ "$h" -eq 1000 ] || fail "not at scale 2: $w x $h"
[ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] || fail "the window's top-left is off the screen"
[ $((x + w + right)) -le "$screen_w" ] && [ $((y + h + bottom)) -le "$screen_h" ] ||
  fail "the window's bottom-right is off the screen"
expected="zorpwack: scale 3 does not fit the screen ($screen_w x $screen_h usable): using scale 2"
[ "$(cat "$work/err")" = "$expected" ] || fail "standard error is not the one line: $expected"

xdotool mousemove --window "$wid" 320 190
sleep 0.2
xdotool key ctrl+q
# The engine's closing sound takes about 6 s.
for _ in $(seq 300); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
status=0
wait "$pid" || status=$?
pid=
[ "$status" -eq 0 ] || fail "exit status $status"
grep -q '^CApplication::~CApplication -- destructor$' "$work/out" || fail "no clean end"
echo "scale-fits: quit by Ctrl+Q with status 0"
