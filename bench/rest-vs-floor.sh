#!/usr/bin/env bash
# bench/rest-vs-floor.sh BUILD_DIR [--scale N] [--runs N] [--seconds S] [--settle S] [--starts N]
# The game at rest (playing, zorps walking, nobody at the keys) against the
# floor (floor_window: a window of the game's size rewriting and presenting
# its frame 25 times a second, with a sound device writing silence), side by
# side on one virtual X server:
# - processor: RUNS alternating runs of each (default 3), measured for
#   SECONDS (15) after SETTLE (3) seconds; the processor time of all the
#   process's threads, as a share of one core, and the game's over the floor's,
#   over each run and over the median second of all runs;
# - start-up: STARTS alternating starts of each (default 9), the time from
#   starting the program to its first frame on screen (first_frame), and the
#   processor time the program had spent by then.
# Both run with SDL_AUDIODRIVER=dummy: there is no sound card here, and the
# dummy device calls the mixer at the real pace.
set -euo pipefail

bin=$(cd "${1:?usage: bench/rest-vs-floor.sh BUILD_DIR [--scale N] [--runs N] [--seconds S] [--settle S] [--starts N]}" && pwd)/bin
shift
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
scale=1 runs=3 seconds=15 settle=3 starts=9
while [ $# -gt 0 ]; do
  case "$1" in
    --scale) scale=$2 ;;
    --runs) runs=$2 ;;
    --seconds) seconds=$2 ;;
    --settle) settle=$2 ;;
    --starts) starts=$2 ;;
    --inside-x) inside=1; shift; continue ;;
    *) echo "rest-vs-floor.sh: unknown option $1" >&2; exit 2 ;;
  esac
  shift 2
done

export SDL_AUDIODRIVER=dummy

if [ -z "${inside:-}" ]; then
  # A screen the window fits at the factor asked for.
  screen=$((1280 * scale))x$((1024 * scale))
  exec "$here/../tests/x11/with-x.sh" --screen "$screen" -- "$0" "$bin/.." --scale "$scale" --runs "$runs" \
    --seconds "$seconds" --settle "$settle" --starts "$starts" --inside-x
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A home of their own: settings remembered elsewhere (full screen, a filled
# picture) must not change what is measured, nor the runs change them.
mkdir -p "$work/home" "$work/config" "$work/data"
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
# Nothing under the pointer: a pointer over the playfield would scroll it.
xdotool mousemove 0 0

floor=("$bin/floor_window" --scale "$scale")
game=("$bin/zorpwack" --scale "$scale")

# cpu_ns PID: the processor time of the process's threads, in nanoseconds.
cpu_ns() {
  local total=0 task run
  for task in /proc/"$1"/task/*; do
    read -r run _ <"$task/schedstat" 2>/dev/null || continue
    total=$((total + run))
  done
  echo "$total"
}

# measure NAME COMMAND...: the command's share of one core at rest, in
# hundredths of a per cent. Each second's share is kept in $work/NAME.seconds.
measure() {
  local name=$1 pid before after start last now then i
  shift
  (cd "$bin" && exec "$@") >/dev/null 2>"$work/$name.err" &
  pid=$!
  sleep "$settle"
  kill -0 "$pid" 2>/dev/null || { cat "$work/$name.err" >&2; echo "rest-vs-floor.sh: $name ended" >&2; exit 1; }
  before=$(cpu_ns "$pid") start=$(date +%s%N)
  last=$before then=$start
  for i in $(seq "$seconds"); do
    sleep 1
    after=$(cpu_ns "$pid") now=$(date +%s%N)
    echo $(((after - last) * 10000 / (now - then))) >>"$work/$name.seconds"
    last=$after then=$now
  done
  kill -KILL "$pid"
  wait "$pid" 2>/dev/null || true
  echo $(((after - before) * 10000 / (now - start)))
}

# percent HUNDREDTHS
percent() { printf '%d.%02d' $(($1 / 100)) $(($1 % 100)); }
# ratio A B: A / B to two decimals
ratio() { printf '%d.%02d' $(($1 / $2)) $(($1 * 100 / $2 % 100)); }
# median NUMBER...: of whole numbers
median() { printf '%s\n' "$@" | sort -n | sed -n "$((($# + 1) / 2))p"; }

echo "Processor use at rest, factor $scale, $runs x ${seconds} s each after ${settle} s (share of one core):"
floors=() games=() ratios=()
for run in $(seq "$runs"); do
  f=$(measure floor "${floor[@]}")
  g=$(measure game "${game[@]}")
  floors+=("$f") games+=("$g") ratios+=("$(($g * 100 / ($f > 0 ? $f : 1)))")
  echo "  run $run: floor $(percent "$f") %  game $(percent "$g") %  ratio $(ratio "$g" $((f > 0 ? f : 1)))"
done
fsum=0 gsum=0
for v in "${floors[@]}"; do fsum=$((fsum + v)); done
for v in "${games[@]}"; do gsum=$((gsum + v)); done
sorted=($(printf '%s\n' "${ratios[@]}" | sort -n))
echo "  all:   floor $(percent $((fsum / runs))) %  game $(percent $((gsum / runs))) %  ratio $(ratio "$gsum" $((fsum > 0 ? fsum : 1)))" \
  "(runs from $(ratio "${sorted[0]}" 100) to $(ratio "${sorted[-1]}" 100))"
# A virtual machine now and then charges a second of other work to whatever
# thread runs: the median second leaves such seconds out, for both.
fsec=$(median $(cat "$work/floor.seconds")) gsec=$(median $(cat "$work/game.seconds"))
echo "  median second: floor $(percent "$fsec") %  game $(percent "$gsec") %  ratio $(ratio "$gsec" $((fsec > 0 ? fsec : 1)))" \
  "($((runs * seconds)) seconds each)"

# start NAME COMMAND...: "MILLISECONDS PROCESSOR_MILLISECONDS" to the first frame.
start() {
  local name=$1
  shift
  (cd "$bin" && "$bin/first_frame" -- "$@") 2>"$work/$name.err" || { cat "$work/$name.err" >&2; exit 1; }
}
# tenths 12.3: 123
tenths() { local v=${1/./}; echo $((10#$v)); }
# ms TENTHS
ms() { printf '%d.%d' $(($1 / 10)) $(($1 % 10)); }

echo "Start-up to the first frame, factor $scale, $starts alternating starts (milliseconds; processor time by then):"
fwall=() gwall=() fcpu=() gcpu=() sratios=()
for run in $(seq "$starts"); do
  read -r fw fc < <(start floor "${floor[@]}")
  read -r gw gc < <(start game "${game[@]}")
  fwall+=("$(tenths "$fw")") gwall+=("$(tenths "$gw")") fcpu+=("$fc") gcpu+=("$gc")
  sratios+=("$(($(tenths "$gw") * 100 / $(tenths "$fw")))")
done
fm=$(median "${fwall[@]}") gm=$(median "${gwall[@]}")
fc=$(median "${fcpu[@]}") gc=$(median "${gcpu[@]}")
sorted=($(printf '%s\n' "${sratios[@]}" | sort -n))
list() { local v out=(); for v in "$@"; do out+=("$(ms "$v")"); done; echo "${out[*]}"; }
echo "  floor: median $(ms "$fm") ms, processor $fc ms  (all: $(list "${fwall[@]}"); processor: ${fcpu[*]})"
echo "  game:  median $(ms "$gm") ms, processor $gc ms  (all: $(list "${gwall[@]}"); processor: ${gcpu[*]})"
echo "  ratio of the medians $(ratio "$gm" "$fm") (pairs from $(ratio "${sorted[0]}" 100) to $(ratio "${sorted[-1]}" 100));" \
  "processor $(ratio "$gc" $((fc > 0 ? fc : 1)))"
