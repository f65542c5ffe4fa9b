#!/bin/sh
# fuzz/run.sh SECONDS: builds the fuzz targets with clang-14 in build-fuzz
# and fuzzes for SECONDS seconds in all, on at most 2 workers: half of the
# time the GIF decoder, a third the demo reader, the rest the settings'
# reader.
# fuzz/run.sh --build-only: only builds them.
# Exits non-zero on any finding (the crashing input is left in
# build-fuzz/findings/); saved GIF findings belong in tests/gif/regressions/,
# demo findings in fuzz/demo-seeds/ beside a test of the reader, settings
# findings in fuzz/settings-seeds/ beside a case of the settings' tests.
set -eu
seconds=${1:?usage: fuzz/run.sh SECONDS | --build-only}
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-fuzz"
generator=
[ -f "$build/CMakeCache.txt" ] || generator="-G Ninja"
# shellcheck disable=SC2086 # an empty generator is no argument
CC=clang-14 CXX=clang++-14 cmake -S "$repo" -B "$build" $generator -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZW_BUILD_FUZZ=ON -DZW_BUILD_TESTS=OFF -DZW_BUILD_BENCH=OFF -DZW_SANITIZE=address \
  -DZW_WERROR="${ZW_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target gif_fuzzer demo_fuzzer settings_fuzzer -j2
[ "$seconds" = --build-only ] && exit 0
gifSeconds=$((seconds / 2))
demoSeconds=$((seconds / 3))
settingsSeconds=$((seconds - gifSeconds - demoSeconds))

# The working corpora grow across runs; the checked-in seeds and the saved
# findings start them.
mkdir -p "$build/corpus" "$build/demo-corpus" "$build/settings-corpus" "$build/findings"
"$build/bin/gif_fuzzer" -max_total_time="$gifSeconds" -fork=2 -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -close_fd_mask=1 -artifact_prefix="$build/findings/" \
  "$build/corpus" "$repo/fuzz/seeds" "$repo/tests/gif/regressions"
"$build/bin/demo_fuzzer" -max_total_time="$demoSeconds" -fork=2 -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -close_fd_mask=1 -artifact_prefix="$build/findings/demo-" \
  "$build/demo-corpus" "$repo/fuzz/demo-seeds"
"$build/bin/settings_fuzzer" -max_total_time="$settingsSeconds" -fork=2 -timeout=10 -rss_limit_mb=2048 \
  -max_len=8192 -close_fd_mask=1 -artifact_prefix="$build/findings/settings-" \
  "$build/settings-corpus" "$repo/fuzz/settings-seeds"
