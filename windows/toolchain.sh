#!/usr/bin/env bash
# Builds SDL2 and libxmp for 64-bit Windows with Debian's MinGW-w64, from
# Debian's own source packages of the versions the native build uses, as
# static libraries into a prefix in the user's cache folder, together with
# their licence texts (both are linked into the program, so their notices
# ship with it). A prefix that is already complete is reused.
#
# Prints the prefix on its last line of standard output.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../tools/toolchain-common.sh"
host=x86_64-w64-mingw32
gcc_version=$($host-gcc-posix -dumpversion)
runtime_version=$(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)
# Bump the revision whenever the build options below change.
toolchain_begin "windows-gcc${gcc_version%%-*}-mingw${runtime_version%%-*}" 1

fetch_sources
mkdir -p "$prefix/licences"

log "building libxmp"
(
  cd "$scratch"/libxmp-*/
  # The native program's library with every loader, but no depackers: they
  # are LGPL code, unpack only modules opened by file name, and the program
  # hands libxmp its modules in memory. What is linked is then MIT code.
  ./configure --host=$host --prefix="$prefix" --disable-shared --enable-static \
    CC=$host-gcc-posix CFLAGS="-O2 -DLIBXMP_NO_DEPACKERS" >&2
  make -j"$jobs" >&2
  make install >&2
  # The licence as its sources state it, in the head of each file.
  awk 'NR == 1 { next } /\*\// { exit } { sub(/^ \* ?/, ""); print }' src/load.c >"$prefix/licences/libxmp.txt"
)
grep -q 'Permission is hereby granted' "$prefix/licences/libxmp.txt" ||
  { log "libxmp's sources no longer state the MIT licence"; exit 1; }

log "building SDL2"
(
  cd "$scratch"/libsdl2-*/
  # The window, its events and the audio output are what the program uses,
  # through the software renderer; game controllers, sensors and the GPU
  # renderers stay out.
  cmake -S . -B build -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_VULKAN=OFF -DSDL_RENDER_D3D=OFF >&2
  cmake --build build -j"$jobs" >&2
  cmake --install build >&2
  # Debian's account of the sources: SDL's zlib licence, and the notices
  # of the few files under other permissive terms (its maths, its sort).
  cp debian/copyright "$prefix/licences/SDL2.txt"
)

# The pkg-config entries are made to describe what a user of these static
# libraries needs. SDL's would make a GUI program whose main SDL2main
# wraps; the magazine has its own main and is a console program, whose
# console carries its start-up lines. libxmp's header declares its
# functions as imported from a DLL unless told the library is static.
pc="$prefix/lib/pkgconfig"
sed -i -e 's/ -mwindows//g; s/ -lSDL2main//g' -e '/^Cflags:/s/ -Dmain=SDL_main//' "$pc/sdl2.pc"
sed -i '/^Cflags:/s/$/ -DBUILDING_STATIC/' "$pc/libxmp.pc"
! grep -q -e '-mwindows' -e 'SDL2main' -e 'SDL_main' "$pc/sdl2.pc" && grep -q 'BUILDING_STATIC' "$pc/libxmp.pc" ||
  { log "the pkg-config entries are not as expected"; exit 1; }

toolchain_done
