#!/usr/bin/env bash
# Builds SDL2 and libxmp for the browser with Emscripten, from Debian's own
# source packages of the versions the native build uses, into a prefix in
# the user's cache folder. A prefix that is already complete is reused: the
# SDL configure step alone runs some 300 serial compiler checks.
#
# Prints the prefix on its last line of standard output.
set -euo pipefail

sdl_version=$(dpkg-query -W -f='${Version}' libsdl2-dev)
xmp_version=$(dpkg-query -W -f='${Version}' libxmp-dev)
em_version=$(emcc --version | sed -n '1s/.* \([0-9][0-9.]*\).*/\1/p')
# Bump the last field whenever the build options below change.
prefix="${XDG_CACHE_HOME:-$HOME/.cache}/rix4/web-em${em_version}-sdl${sdl_version%%+*}-xmp${xmp_version%%-*}-2"

if [ -f "$prefix/.complete" ]; then
  echo "$prefix"
  exit 0
fi

# Emscripten links at -O1 and above with acorn, from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"
jobs=${RIX4_JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
log() { echo "toolchain: $*" >&2; }

# apt-get source needs deb-src entries. They are derived from the machine's
# own deb entries and used through a private list and state folder, so the
# system's apt configuration is never changed.
apt_dir="$scratch/apt"
mkdir -p "$apt_dir/lists/partial"
{
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    # deb822 stanzas: one deb-src line per URI and suite.
    awk '
      function flush() {
        if (types ~ /(^| )deb( |$)/ && uris != "") {
          n = split(uris, u, " "); m = split(suites, s, " ")
          opt = signed != "" ? "[signed-by=" signed "] " : ""
          for (i = 1; i <= n; i++) for (j = 1; j <= m; j++)
            print "deb-src " opt u[i] " " s[j] " " comps
        }
        types = uris = suites = comps = signed = ""
      }
      /^[ \t]*$/ { flush(); next }
      /^#/ { next }
      { key = $1; sub(/:$/, "", key); $1 = ""; sub(/^ /, "")
        if (key == "Types") types = $0; else if (key == "URIs") uris = $0
        else if (key == "Suites") suites = $0; else if (key == "Components") comps = $0
        else if (key == "Signed-By") signed = $0 }
      END { flush() }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    sed -n 's/^[ \t]*deb[ \t]\+/deb-src /p' "$f"
  done
} | sort -u > "$apt_dir/sources.list"
[ -s "$apt_dir/sources.list" ] || { log "no apt sources found to derive deb-src entries from"; exit 1; }

apt_opts=(-o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/none"
          -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root" -qq)
log "fetching the source indices"
apt-get "${apt_opts[@]}" update >&2
cd "$scratch"
log "fetching libsdl2 $sdl_version and libxmp $xmp_version"
apt-get "${apt_opts[@]}" source --only-source "libsdl2=$sdl_version" "libxmp=$xmp_version" >&2

# Built in place (pkg-config files name their prefix); only the marker at
# the end makes it count as complete.
stage="$prefix"
rm -rf "$stage"
mkdir -p "$stage"

log "building libxmp"
(
  cd "$scratch"/libxmp-*/
  # The magazine plays S3M and MOD modules, loaded from memory: the loaders
  # of the other formats, the depackers and the ProWizard converters would
  # only make the page larger. The player and the mixer stay as they are.
  sed -i -E '/^\s*&libxmp_loader_/{/&libxmp_loader_(mod|flt|st|s3m),/!d}' src/format.c
  grep -q '&libxmp_loader_s3m,' src/format.c || { log "libxmp's loader table has changed"; exit 1; }
  emconfigure ./configure --host=wasm32-unknown-emscripten --prefix="$stage" \
    --disable-shared --enable-static CFLAGS="-Os -DLIBXMP_NO_PROWIZARD -DLIBXMP_NO_DEPACKERS" >&2
  emmake make -j"$jobs" >&2
  emmake make install >&2
)

log "building SDL2 (its configure step takes minutes)"
(
  cd "$scratch"/libsdl2-*/
  # Only the window surface, the events and the audio output are used; the
  # renderer with its blitters and the rest would only make the page larger.
  emcmake cmake -S . -B build -DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$stage" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_THREADS=OFF \
    -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_SENSOR=OFF -DSDL_HIDAPI=OFF -DSDL_POWER=OFF \
    -DSDL_OPENGL=OFF -DSDL_OPENGLES=OFF -DSDL_RENDER=OFF -DSDL_FILESYSTEM=OFF \
    -DSDL_LOCALE=OFF -DSDL_MISC=OFF -DSDL_DUMMYVIDEO=OFF -DSDL_OFFSCREEN=OFF \
    -DSDL_DUMMYAUDIO=OFF -DSDL_DISKAUDIO=OFF >&2
  cmake --build build -j"$jobs" >&2
  cmake --install build >&2
)

touch "$prefix/.complete"
echo "$prefix"
