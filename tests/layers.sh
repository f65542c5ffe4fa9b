#!/usr/bin/env bash
# The layers run one way: no folder of src/ includes one above it, the
# platform's POSIX folders use no SDL, and no header anywhere brings SDL's in
# (an SDL event is handed on as a forward-declared union).
#   tests/layers.sh SRC
set -u
src=${1:?usage: layers.sh SRC}
order=(platform thread gif sound video engine app)
failed=0

# complain WHAT LINES: the offending include lines, if any
complain() {
  [ -n "$2" ] || return 0
  printf 'layers: %s\n%s\n' "$1" "$2" >&2
  failed=1
}

# gif and sound stand side by side: neither may include the other.
above() {
  case "$1" in
    platform) echo 'thread|gif|sound|video|engine|app' ;;
    thread) echo 'gif|sound|video|engine|app' ;;
    gif) echo 'sound|video|engine|app' ;;
    sound) echo 'gif|video|engine|app' ;;
    video) echo 'engine|app' ;;
    engine) echo 'app' ;;
  esac
}
for layer in "${order[@]}"; do
  up=$(above "$layer")
  [ -n "$up" ] || continue
  complain "$layer includes a layer above it" \
    "$(grep -rnE "#include \"($up)/" "$src/$layer")"
done
complain "the platform's POSIX folders include SDL" \
  "$(grep -rnE '#include [<"]SDL' "$src/platform/core" "$src/platform/picture" "$src/platform/files")"
complain "a header includes SDL" "$(grep -rnE --include='*.h' '#include [<"]SDL' "$src")"
[ "$failed" -eq 0 ] && echo "layers: one way"
exit "$failed"
