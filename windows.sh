#!/usr/bin/env bash
# Installs what is missing (Debian 12) and builds the Windows edition by
# cross-compilation into build-windows/: the zip to unpack anywhere and the
# installer. The last two lines printed are their paths.
#   ./windows.sh
#   RIX4_HOST_BUILD=build ./windows.sh    the tools from an existing native build
# The first run also builds SDL2 and libxmp for Windows into the cache
# folder (a minute or two, once per machine).
set -euo pipefail
cd "$(dirname "$0")"
root=$PWD
.ci/install-missing .ci/packages .ci/packages-windows
jobs=${RIX4_JOBS:-$(nproc)}

prefix=$(windows/toolchain.sh | tail -n 1)

# The build-time tools run on this machine: a native build of them alone,
# or the native build that RIX4_HOST_BUILD names (CI has just built one).
host=${RIX4_HOST_BUILD:-build-windows/host}
if [ -z "${RIX4_HOST_BUILD:-}" ]; then
  cmake -S . -B "$host" -DCMAKE_BUILD_TYPE=Release -DRIX4_BUILD_TESTS=OFF >&2
fi
cmake --build "$host" -j"$jobs" --target rix4-hershey rix4-artc rix4-compose rix4-icon >&2
host=$(cd "$host" && pwd)

cmake -S . -B build-windows/exe -DCMAKE_TOOLCHAIN_FILE="$root/windows/toolchain.cmake" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRIX4_WINDOWS_PREFIX="$prefix" -DRIX4_HOST_TOOLS="$host/rix4-host-tools.cmake" \
  ${RIX4_CMAKE_FLAGS:-} >&2
cmake --build build-windows/exe -j"$jobs" >&2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build-windows/exe/CMakeCache.txt)
echo "$root/build-windows/exe/rix4-$version-windows-x64.zip"
echo "$root/build-windows/exe/rix4-$version-windows-x64-setup.exe"
