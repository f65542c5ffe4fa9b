#!/usr/bin/env bash
# check-install.sh BUILD_DIR: installs the build into a scratch DESTDIR with
# the prefix /usr, checks what went where, then starts the installed game by
# its command from another folder, headless, up to its "ReadyToRun" trace
# line, and ends it with SIGTERM as a user's `kill` would: it must quit the
# normal way, say nothing on standard error and exit with status 0.
set -euo pipefail

build=$(cd "$1" && pwd)
scratch=$(mktemp -d /tmp/zorpwack-install-XXXXXX)
game=
cleanup() {
  [ -n "$game" ] && kill -KILL "$game" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
fail() {
  echo "check-install: $*" >&2
  exit 1
}

root=$scratch/root
DESTDIR=$root cmake --install "$build" --prefix /usr >/dev/null

# What the package is made of, and nothing more.
expected=(
  usr/games/zorpwack
  usr/lib/games/zorpwack/zorpwack
  usr/lib/games/zorpwack/zorpwack_img/tvk4_zorpwack.gif
  usr/lib/games/zorpwack/zorpwack_img/marbo_zorpfond.gif
  usr/lib/games/zorpwack/zorpwack_img/zorpwack_icon.gif
  usr/lib/games/zorpwack/zorpwack_sound/z_gun.22m_8
  usr/share/applications/org.example.Zorpwack.desktop
  usr/share/metainfo/org.example.Zorpwack.metainfo.xml
  usr/share/man/man6/zorpwack.6.gz
  usr/share/doc/zorpwack/copyright
)
for size in 16 22 24 32 48 64 128 256; do
  expected+=("usr/share/icons/hicolor/${size}x${size}/apps/org.example.Zorpwack.png")
done
for file in "${expected[@]}"; do
  [ -e "$root/$file" ] || fail "not installed: /$file"
done
[ -d "$root/usr/lib/games/zorpwack/zorpwack_addon" ] || fail "no add-on folder"
[ -L "$root/usr/games/zorpwack" ] || fail "/usr/games/zorpwack is not a link"
[ "$(readlink "$root/usr/games/zorpwack")" = ../lib/games/zorpwack/zorpwack ] || fail "the link points elsewhere"
stray=$(cd "$root" && find . -type f \( -name '*_tests' -o -name '*_bench' -o -name mkassets -o -name gifdump \
  -o -name '*demo' -o -name '*.a' -o -name zorpwack_end \))
[ -z "$stray" ] || fail "installed but not part of the game: $stray"

# The installed game, started by its command from an unrelated folder.
mkdir "$scratch/elsewhere"
cd "$scratch/elsewhere"
SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy "$root/usr/games/zorpwack" >"$scratch/out" 2>"$scratch/err" &
game=$!
for _ in $(seq 300); do
  grep -q '^CApplication::ReadyToRun$' "$scratch/out" && break
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
grep -q '^CApplication::ReadyToRun$' "$scratch/out" || { cat "$scratch/out" "$scratch/err" >&2; fail "the game did not start"; }
kill -TERM "$game"
status=0
for _ in $(seq 600); do
  kill -0 "$game" 2>/dev/null || break
  sleep 0.1
done
wait "$game" || status=$?
game=
cat "$scratch/out"
[ "$status" -eq 0 ] || fail "the game exited with status $status"
grep -q '^CApplication::QuitRequested -- apres fin thread$' "$scratch/out" || fail "no normal quit"
grep -q '^CApplication::~CApplication -- destructor$' "$scratch/out" || fail "no clean end"
[ ! -s "$scratch/err" ] || { cat "$scratch/err" >&2; fail "the game wrote on standard error"; }
echo "check-install: installed, started from another folder and quit cleanly"
