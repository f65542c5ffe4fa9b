#!/usr/bin/env bash
# Builds SDL2, FreeType and SDL2_ttf for the browser with Debian's emscripten,
# from Debian's own source packages at exactly the versions the Linux build
# links (those of the installed -dev packages), and prints the folder that
# holds them (include/, lib/). Emscripten's ports would download them; here
# nothing comes from anywhere but Debian's archive.
#
# The libraries are kept in ${XDG_CACHE_HOME:-~/.cache}/zorpwack-web/, in a
# folder named after the versions and this recipe: a cold build takes minutes,
# and the cache outlives build folders and is shared by every checkout. A run
# with an up-to-date cache does nothing. Several runs at once wait for each
# other; a failed or interrupted run leaves nothing half built behind.
#
#   tools/web/deps.sh            build if needed, print the folder
set -euo pipefail

# emcc runs its JavaScript tools with the first node on PATH, which may not
# look where Debian keeps the modules they need.
export NODE_PATH=/usr/share/nodejs

# What the browser build needs of SDL: video, events, audio, threads and
# timers. SDL comes with a configuration for Emscripten (the one Emscripten's
# own port builds with); configuring it with its CMake project instead would
# run some 170 checks, each a whole emcc link, for minutes. Its Emscripten
# configuration, less what the game never uses:
sdl_unused='SDL_AUDIO_DRIVER_DISK|SDL_JOYSTICK_EMSCRIPTEN|SDL_SENSOR_DUMMY|SDL_LOADSO_DLOPEN|SDL_VIDEO_RENDER_OGL_ES2|SDL_VIDEO_OPENGL_ES2|SDL_VIDEO_OPENGL_EGL|SDL_POWER_EMSCRIPTEN|SDL_FILESYSTEM_EMSCRIPTEN'
sdl_disabled=(JOYSTICK SENSOR POWER FILESYSTEM LOADSO RENDER LOCALE MISC)
# and the sources that make up that configuration (src/...).
sdl_sources=(
  '*.c' 'atomic/*.c' 'audio/*.c' 'audio/dummy/*.c' 'audio/emscripten/*.c'
  'cpuinfo/*.c' 'events/*.c' 'file/*.c' 'loadso/dummy/*.c' 'render/SDL_render.c'
  'stdlib/*.c' 'thread/*.c' 'thread/pthread/*.c' 'timer/*.c' 'timer/unix/*.c'
  'video/*.c' 'video/emscripten/*.c' 'video/yuv2rgb/*.c'
)
freetype_options=(
  -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
)
# Every object of a program with threads must be built for shared memory.
# SDL draws every frame: built for speed; FreeType only draws the menu's and
# the alerts' text: built for size.
sdl_flags="-O2 -pthread"
font_flags="-Os -pthread"

# source package=version of the Debian source behind an installed package
source_of() {
  dpkg-query -W -f='${source:Package}=${source:Version}' "$1"
}

for tool in emcc emcmake dpkg-query dpkg-source apt-get cmake; do
  command -v "$tool" >/dev/null || { echo "deps.sh: $tool is missing" >&2; exit 1; }
done
sources=("$(source_of libsdl2-dev)" "$(source_of libfreetype-dev)" "$(source_of libsdl2-ttf-dev)")

emcc_version=$(dpkg-query -W -f='${Version}' emscripten)
key=$( { printf '%s\n' "${sources[@]}" "$emcc_version"; cat "${BASH_SOURCE[0]}"; } | sha256sum | cut -c1-16)
cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/zorpwack-web
prefix=$cache_root/deps-$key

mkdir -p "$cache_root"
exec 9>"$cache_root/lock"
flock 9
if [ -f "$prefix/complete" ]; then
  echo "$prefix"
  exit 0
fi

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt-get source needs the archive's source indexes: a deb-src twin of every
# deb entry, same addresses, suites and keys.
have_sources() {
  local s
  for s in "${sources[@]}"; do
    # (grep -q would stop apt-cache early, and pipefail count that a failure)
    apt-cache showsrc "${s%%=*}" 2>/dev/null | grep -x "Version: ${s#*=}" >/dev/null || return 1
  done
}
if ! have_sources; then
  if ! grep -rqs '^Types:.*deb-src' /etc/apt/sources.list.d/ &&
    ! grep -qs '^deb-src ' /etc/apt/sources.list; then
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
      sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
        as_root tee /etc/apt/sources.list.d/debian-src.sources >/dev/null
    else
      sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list |
        as_root tee /etc/apt/sources.list.d/debian-src.list >/dev/null
    fi
  fi
  as_root apt-get update >/dev/null
  have_sources || { echo "deps.sh: the archive has no sources for ${sources[*]}" >&2; exit 1; }
fi

echo "Building ${sources[*]} for the browser into $prefix" >&2
start=$(date +%s)
work=$(mktemp -d "$cache_root/work.XXXXXX")
trap 'rm -rf "$work"' EXIT
log=$work/log
stage=$work/prefix
failed() {
  echo "deps.sh: $1 failed; the end of its log:" >&2
  tail -n 40 "$log" >&2
  exit 1
}

cd "$work"
apt-get source --download-only "${sources[@]}" >>"$log" 2>&1 || failed "downloading the sources"
for dsc in *.dsc; do
  dpkg-source -x "$dsc" >>"$log" 2>&1 || failed "unpacking $dsc"
done
folder_of() {
  local name=${1%%=*} version=${1#*=}
  version=${version#*:}
  echo "$work/$name-${version%-*}"
}

jobs=$(nproc)
mkdir -p "$stage/include/SDL2" "$stage/lib"

# compile LIBRARY FLAGS FILE...: the files into lib/libLIBRARY.a, $jobs at a time
compile() {
  local name=$1 flags=$2 objects=$work/objects-$1
  shift 2
  mkdir -p "$objects"
  # shellcheck disable=SC2016 # expanded by the inner shell
  printf '%s\n' "$@" | xargs -P "$jobs" -I{} sh -c \
    'o=$2/$(echo "$3" | tr / _).o; emcc $1 -c "$3" -o "$o" || exit 255' sh "$flags" "$objects" {} \
    >>"$log" 2>&1 || failed "compiling $name"
  emar rcs "$stage/lib/lib$name.a" "$objects"/*.o >>"$log" 2>&1 || failed "archiving $name"
}

sdl=$(folder_of "${sources[0]}")
cp "$sdl"/include/*.h "$stage/include/SDL2/"
{
  grep -Ev "^#define ($sdl_unused) " "$sdl/include/SDL_config_emscripten.h" | sed '$d'
  for subsystem in "${sdl_disabled[@]}"; do echo "#define SDL_${subsystem}_DISABLED 1"; done
  tail -n 1 "$sdl/include/SDL_config_emscripten.h"
} >"$stage/include/SDL2/SDL_config_emscripten.h"
cd "$sdl/src"
# shellcheck disable=SC2206 # the patterns are meant to expand here
sdl_files=(${sdl_sources[@]})
compile SDL2 "$sdl_flags -I$stage/include/SDL2 -w" "${sdl_files[@]/#/$sdl/src/}"

emcmake cmake -S "$(folder_of "${sources[1]}")" -B "$work/build-freetype" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS_RELEASE="$font_flags -DNDEBUG" -DCMAKE_INSTALL_PREFIX="$stage" -DBUILD_SHARED_LIBS=OFF \
  "${freetype_options[@]}" >>"$log" 2>&1 || failed "configuring freetype"
cmake --build "$work/build-freetype" -j"$jobs" >>"$log" 2>&1 || failed "building freetype"
cmake --install "$work/build-freetype" >>"$log" 2>&1 || failed "installing freetype"

ttf=$(folder_of "${sources[2]}")
cp "$ttf/SDL_ttf.h" "$stage/include/SDL2/"
compile SDL2_ttf "$font_flags -I$stage/include/SDL2 -I$stage/include/freetype2" "$ttf/SDL_ttf.c"

printf '%s\n' "${sources[@]}" "emcc $emcc_version" >"$stage/versions"
touch "$stage/complete"
rm -rf "$prefix"
mv "$stage" "$prefix"
echo "Built in $(($(date +%s) - start)) s" >&2
echo "$prefix"
