#!/usr/bin/env bash
# Builds SDL2 and libxmp for the browser with Emscripten, from Debian's own
# source packages of the versions the native build uses, into a prefix in
# the user's cache folder. A prefix that is already complete is reused: the
# SDL configure step alone runs some 300 serial compiler checks.
#
# Prints the prefix on its last line of standard output.
set -euo pipefail

. "$(dirname "$0")/../tools/toolchain-common.sh"
em_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p')
# Bump the revision whenever the build options below change.
toolchain_begin "web-em${em_version}" 3

# Emscripten links at -O1 and above with acorn, from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
fetch_sources

log "building libxmp"
(
  cd "$scratch"/libxmp-*/
  # The magazine plays S3M and MOD modules, loaded from memory: the loaders
  # of the other formats, the depackers and the ProWizard converters would
  # only make the page larger. The player and the mixer stay as they are.
  sed -i -E '/^\s*&libxmp_loader_/{/&libxmp_loader_(mod|flt|st|s3m),/!d}' src/format.c
  grep -q '&libxmp_loader_s3m,' src/format.c || { log "libxmp's loader table has changed"; exit 1; }
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$prefix" \
    --disable-shared --enable-static CFLAGS="-Os -DLIBXMP_NO_PROWIZARD -DLIBXMP_NO_DEPACKERS" >&2
  emmake make -j"$jobs" >&2
  emmake make install >&2
)

log "building SDL2 (its configure step takes minutes)"
(
  cd "$scratch"/libsdl2-*/
  # A closed output's audio node may still have a buffer to fill queued in
  # the page; its handler would then run SDL's callback on the freed device
  # (at a quick change of tune: "RuntimeError: divide by zero"). The node's
  # handler goes before the node, as SDL's capture side already does.
  audio=src/audio/emscripten/SDL_emscriptenaudio.c
  sed -i 's/^\( *\)SDL2\.audio\.scriptProcessorNode\.disconnect();/\1SDL2.audio.scriptProcessorNode.onaudioprocess = null;\n&/' "$audio"
  [ "$(grep -c 'SDL2.audio.scriptProcessorNode.onaudioprocess = null;' "$audio")" = 1 ] ||
    { log "SDL's browser audio has changed"; exit 1; }
  # Only the window surface, the events and the audio output are used; the
  # renderer with its blitters and the rest would only make the page larger.
  emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_RENDER=OFF -DSDL_FILESYSTEM=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF >&2
  cmake --build build -j"$jobs" >&2
  cmake --install build >&2
)

toolchain_done
