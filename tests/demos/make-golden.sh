#!/bin/sh
# tests/demos/make-golden.sh GAME DISPLAY [NAME]
# Records the golden demos again with real input: the game GAME (a built
# zorpwack) runs under a virtual X server on DISPLAY (":95") with --record,
# and xdotool plays it. Writes whole-game.zwdemo, which uses every weapon,
# scrolls and plays until the last zorp is dead, and half-game.zwdemo,
# which quits with Escape half-way; each with the summary line its
# recording printed, in NAME.summary; or only the one NAME. Needs Xvfb
# and xdotool.
set -eu
game=$(realpath "${1:?usage: make-golden.sh GAME DISPLAY}")
display=${2:?usage: make-golden.sh GAME DISPLAY}
only=${3:-}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)

Xvfb "$display" -screen 0 1280x1024x24 -noreset >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT
sleep 1
export DISPLAY="$display" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# start NAME: the game, recording NAME.zwdemo; sets $pid and $win.
start() {
    "$game" --record "$work/$1.zwdemo" >"$work/$1.out" 2>"$work/$1.err" &
    pid=$!
    win=$(xdotool search --sync --name '^Zorpwack$' | head -n 1)
    sleep 1
}
# Window coordinates: the playfield view starts at y 19, the panel at y 372.
at() { xdotool mousemove --window "$win" "$1" $((19 + $2)); }
shoot() { at "$1" "$2"; xdotool click 1; sleep 0.1; }
weapon() { xdotool key "$1"; sleep 0.2; }
ended() { grep -q '^demo: ' "$work/$1.err"; }
keep() { sed -n 's/^\(demo: .*\)$/\1/p' "$work/$1.err" >"$here/$1.summary"; cp "$work/$1.zwdemo" "$here/"; }

corners="4,4 636,4 636,348 4,348"
targets="70,70 250,70 430,70 570,70 70,180 250,180 430,180 570,180 70,285 250,285 430,285 570,285"

# ---- a whole game ----
if [ -z "$only" ] || [ "$only" = whole-game ]; then
start whole-game
at 320 170
weapon 1; shoot 300 150; shoot 340 200; shoot 200 100
weapon 2; at 250 150; xdotool mousedown 1; for x in 260 290 320 350 380 410; do at $x 160; sleep 0.2; done; xdotool mouseup 1
weapon 4; shoot 320 170; sleep 0.5; shoot 120 250; sleep 0.5
weapon 5; at 300 200; sleep 3
weapon 6; at 400 100; sleep 0.3
weapon 7; shoot 200 200
weapon 3
# Explosive charges all over the view while it scrolls from corner to corner.
rounds=0
while ! ended whole-game && [ $rounds -lt 40 ]; do
    for corner in $corners; do
        at "${corner%,*}" "${corner#*,}"; sleep 1.5
        for t in $targets; do shoot "${t%,*}" "${t#*,}"; done
        ended whole-game && break
    done
    rounds=$((rounds + 1))
done
ended whole-game || { echo "the whole game did not end" >&2; exit 1; }
# The end alert waits for its button: the demo is complete already.
kill "$pid"; wait "$pid" || true
keep whole-game
fi

# ---- half a game, quit with Escape ----
if [ -z "$only" ] || [ "$only" = half-game ]; then
start half-game
at 320 170
weapon 3
for corner in "4,4" "636,348"; do
    at "${corner%,*}" "${corner#*,}"; sleep 1.5
    for t in $targets; do shoot "${t%,*}" "${t#*,}"; done
done
weapon 1; shoot 300 150; shoot 100 100
at 320 170; xdotool key Escape
wait "$pid" || true
ended half-game || { echo "the half game left no summary" >&2; exit 1; }
keep half-game
fi
ls -l "$here"/*.zwdemo
cat "$here"/*.summary
