#!/bin/sh
# bench/gifdump-vs-giflib.sh BUILD_DIR
# gifdump against a giflib-based decode-and-write (giflib_dump), as whole
# processes, on the GIF benchmark's 4000 x 3000 photo-like picture, side by
# side in one hyperfine run. Both write the file's colour indices as a PGM.
set -eu
bin=$(cd "${1:?usage: bench/gifdump-vs-giflib.sh BUILD_DIR}" && pwd)/bin
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

"$bin/gif_bench" --save-photo "$work/photo.gif"
hyperfine --shell=none --warmup 3 --min-runs 20 --export-markdown "$work/table.md" \
  --command-name gifdump "$bin/gifdump $work/photo.gif $work/gifdump.pgm" \
  --command-name giflib_dump "$bin/giflib_dump $work/photo.gif $work/giflib.pgm"
cmp "$work/gifdump.pgm" "$work/giflib.pgm"
cat "$work/table.md"
