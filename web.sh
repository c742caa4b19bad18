#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds the web edition into
# build-web/site/ and serves that folder on 127.0.0.1, printing its address.
#   ./web.sh          build and serve (PORT=8004 by default)
#   ./web.sh build    build only
# The folder is static: copy it to any web server to host the magazine.
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
.ci/install-missing .ci/packages .ci/packages-web
jobs=${RIX4_JOBS:-$(nproc)}
# Emscripten links at -O1 and above with acorn, from Debian's node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

prefix=$(web/toolchain.sh | tail -n 1)

# The build-time tools run on this machine: a native build of them alone.
cmake -S . -B build-web/host -DCMAKE_BUILD_TYPE=Release -DRIX4_BUILD_TESTS=OFF >/dev/null
cmake --build build-web/host -j"$jobs" --target rix4-hershey rix4-artc rix4-compose rix4-icon rix4-pages

emcmake cmake -S . -B build-web/wasm -DCMAKE_BUILD_TYPE=MinSizeRel \
  -DRIX4_WEB_PREFIX="$prefix" -DRIX4_HOST_TOOLS="$root/build-web/host/rix4-host-tools.cmake" \
  -DRIX4_SITE_DIR="$root/build-web/site" ${RIX4_CMAKE_FLAGS:-} >/dev/null
cmake --build build-web/wasm -j"$jobs"
echo "web edition: $root/build-web/site"

[ "${1:-}" = build ] && exit 0
port=${PORT:-8004}
echo "serving on http://127.0.0.1:$port/ (Ctrl+C ends)"
exec python3 -m http.server --bind 127.0.0.1 --directory build-web/site "$port"
