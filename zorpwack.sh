#!/usr/bin/env bash
# Sets up a Debian 12 machine for Zorpwack, builds it, and plays or tests it.
#   ./zorpwack.sh play    install what is missing, build, start the game
#   ./zorpwack.sh test    install what is missing, build, run every test
#                         (plain, ASan+UBSan and TSan builds, the browser's
#                         build played in headless Chromium, then a one-minute
#                         fuzz run of the GIF decoder); the plain build's also
#                         install and run the game, and judge its desktop
#                         files and its Debian package
#   ./zorpwack.sh bench   build and run the benchmarks, then the game against
#                         the floor on a virtual X server (about 5 minutes)
#   ./zorpwack.sh package build the Debian package build/zorpwack_<version>_amd64.deb
#   ./zorpwack.sh web     build the game for the browser: SDL2, FreeType and
#                         SDL2_ttf from Debian's sources (cached), then the site
#                         build-web/site/ (the page, the game and its data)
#   ./zorpwack.sh serve [FOLDER]
#                         serve FOLDER (build-web/site/) on 127.0.0.1 with the
#                         headers a page with threads needs; prints the address
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
jobs=$(nproc)

packages=(
  build-essential cmake ninja-build pkg-config
  libsdl2-dev libsdl2-ttf-dev libx11-dev libxfixes-dev fonts-dejavu-core
  libgif-dev libstb-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-14 libclang-rt-14-dev
  libpng-dev dpkg-dev file desktop-file-utils appstream lintian
  hyperfine
  xvfb xdotool openbox x11-utils imagemagick
)
# The browser build: Debian's Emscripten (which brings its node), FreeType's
# headers (deps.sh reads the version to build) and Python's web server; and
# the browser its tests play the site in.
web_packages=(emscripten libfreetype-dev python3)
browser_packages=(chromium)

# install_missing [PACKAGE...]: those not installed yet (all of the list above
# by default)
install_missing() {
  local missing=() p
  [ $# -gt 0 ] || set -- "${packages[@]}"
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return
  local sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  echo "Installing: ${missing[*]}"
  "${sudo[@]}" apt-get update
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
}

# configure DIR [cmake options...]; ZW_WERROR=ON in the environment makes
# warnings errors (CI sets it).
configure() {
  local dir=$here/$1 generator=()
  shift
  # Ninja by default; a folder configured before with another generator keeps it.
  [ -f "$dir/CMakeCache.txt" ] || generator=(-G Ninja)
  cmake -S "$here" -B "$dir" "${generator[@]}" -DZW_WERROR="${ZW_WERROR:-OFF}" "$@" >/dev/null
}

# build DIR [cmake options...]: everything
build() {
  configure "$@"
  cmake --build "$here/$1" -j"$jobs"
}

# build_tests DIR [cmake options...]: only the tests and what they run
# (chained: it also runs where errors do not stop the script)
build_tests() {
  configure "$@" && cmake --build "$here/$1" -j"$jobs" --target all_tests
}

# run_tests DIR: DIR's tests, twice as many at once as cores: most long tests
# wait on a game that runs in real time. The sanitizer builds play the X
# scenarios without a window manager only: the plain build plays them both
# ways, and the test command stays within its time.
run_tests() {
  local skip=()
  case "$1" in build-asan | build-tsan) skip=(-E '^x11\.wm\.') ;; esac
  ctest --test-dir "$here/$1" --output-on-failure -j$((jobs * 2)) --timeout 300 "${skip[@]}"
}

# while_testing DIR COMMAND...: runs DIR's tests and, beside them at a lower
# priority, COMMAND (the next build); shows the tests' output once both are
# done and fails if either did. The tests leave much of the cores idle while
# their games run in real time, and the build takes what they leave.
while_testing() {
  local dir=$1 log tests tested=0 built=0
  shift
  log=$(mktemp)
  run_tests "$dir" >"$log" 2>&1 &
  tests=$!
  (renice -n 10 -p "$BASHPID" >/dev/null && "$@") || built=$?
  wait "$tests" || tested=$?
  cat "$log"
  rm -f "$log"
  [ "$tested" -eq 0 ] && [ "$built" -eq 0 ]
}

# The sanitizer builds only run the tests: -O1 with line tables compiles
# about a third faster than -O2 -g and still gives symbolised reports.
light=("-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

# build_web: the site build-web/site/, from SDL2, FreeType and SDL2_ttf built
# for the browser (tools/web/deps.sh, cached) and the plain build's asset
# generator, which the browser build runs at build time. emcc runs its
# JavaScript tools with the first node on PATH, which may not look where
# Debian keeps the modules they need.
build_web() {
  local deps
  deps=$("$here/tools/web/deps.sh") &&
    { [ -f "$here/build/CMakeCache.txt" ] || configure build; } &&
    cmake --build "$here/build" -j"$jobs" --target mkassets &&
    NODE_PATH=/usr/share/nodejs emcmake cmake -S "$here" -B "$here/build-web" -G Ninja -DZW_WEB_DEPS="$deps" \
      -DZW_MKASSETS="$here/build/bin/mkassets" -DZW_WERROR="${ZW_WERROR:-OFF}" >/dev/null &&
    NODE_PATH=/usr/share/nodejs cmake --build "$here/build-web" -j"$jobs"
}

# The test command's browser part, unless its packages can't be had ("skip").
web_tests=yes

build_asan_and_web() {
  build_tests build-asan -DZW_SANITIZE=address -DZW_BUILD_BENCH=OFF "${light[@]}" &&
    { [ "$web_tests" = skip ] || build_web; }
}

build_tsan() {
  build_tests build-tsan -DZW_SANITIZE=thread -DZW_BUILD_BENCH=OFF "${light[@]}"
}

# Then the fuzzers are built, and the site is played in headless Chromium:
# build-web's tests, labelled web (tools/web/check-game.mjs).
build_fuzz_and_test_web() {
  "$here/fuzz/run.sh" --build-only &&
    { [ "$web_tests" = skip ] || run_tests build-web; }
}

case "${1:-}" in
  play)
    install_missing
    build build
    cd "$here/build/bin"
    exec ./zorpwack
    ;;
  test)
    install_missing
    if ! install_missing "${web_packages[@]}"; then
      echo "Skipping the browser build and its tests: ${web_packages[*]} could not be installed." >&2
      web_tests=skip
    elif ! install_missing "${browser_packages[@]}"; then
      # The browser's tests then say so themselves and count as skipped.
      echo "The browser's tests will be skipped: ${browser_packages[*]} could not be installed." >&2
    fi
    build build
    # Each build is made while the tests of the one before run, since those
    # mostly wait on a game that runs in real time; the fuzz minute runs
    # alone. The browser's site is built after the address sanitizer's
    # build, and played beside the thread sanitizer's tests.
    while_testing build build_asan_and_web
    while_testing build-asan build_tsan
    while_testing build-tsan build_fuzz_and_test_web
    "$here/fuzz/run.sh" "${ZW_FUZZ_SECONDS:-60}"
    ;;
  bench)
    install_missing
    build build
    for b in "$here"/build/bin/*_bench; do "$b"; done
    "$here/bench/gifdump-vs-giflib.sh" "$here/build"
    "$here/bench/rest-vs-floor.sh" "$here/build" --scale 1
    "$here/bench/rest-vs-floor.sh" "$here/build" --scale 2
    ;;
  package)
    install_missing
    build build
    (cd "$here/build" && cpack)
    ;;
  web)
    install_missing "${packages[@]}" "${web_packages[@]}"
    build_web
    echo "The site is in $here/build-web/site/: ./zorpwack.sh serve, then open the address it prints."
    ;;
  serve)
    install_missing python3
    exec /usr/bin/python3 "$here/tools/web/serve.py" "${2:-$here/build-web/site}"
    ;;
  *)
    echo "usage: $0 play|test|bench|package|web|serve [FOLDER]" >&2
    exit 2
    ;;
esac
