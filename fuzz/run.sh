#!/bin/sh
# fuzz/run.sh SECONDS: builds the fuzz targets with clang-14 in build-fuzz
# and fuzzes the GIF decoder for SECONDS seconds on at most 2 workers.
# Exits non-zero on any finding (the crashing input is left in
# build-fuzz/findings/); saved findings belong in tests/gif/regressions/.
set -eu
seconds=${1:?usage: fuzz/run.sh SECONDS}
repo=$(cd "$(dirname "$0")/.." && pwd)
build="$repo/build-fuzz"

CC=clang-14 CXX=clang++-14 cmake -S "$repo" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DZW_BUILD_FUZZ=ON -DZW_BUILD_TESTS=OFF -DZW_BUILD_BENCH=OFF -DZW_SANITIZE=address \
  -DZW_WERROR="${ZW_WERROR:-OFF}" >/dev/null
cmake --build "$build" --target gif_fuzzer -j2

# The working corpus grows across runs; the checked-in seeds and the saved
# findings start it.
mkdir -p "$build/corpus" "$build/findings"
"$build/bin/gif_fuzzer" -max_total_time="$seconds" -fork=2 -timeout=10 -rss_limit_mb=2048 \
  -max_len=65536 -close_fd_mask=1 -artifact_prefix="$build/findings/" \
  "$build/corpus" "$repo/fuzz/seeds" "$repo/tests/gif/regressions"
