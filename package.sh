#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds the program with Debian's
# hardening flags, and makes its Debian package in build-package/. The last
# line printed is the path of the .deb.
set -euo pipefail
cd "$(dirname "$0")"
.ci/install-missing .ci/packages .ci/packages-package

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
build="build-package"
# The build type None leaves the compiler flags to dpkg-buildflags, as
# Debian's own CMake packages do.
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DRIX4_BUILD_TESTS=OFF -DRIX4_BUILD_TREE_TUNES=OFF \
  -DCMAKE_C_FLAGS="$(dpkg-buildflags --get CFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
  -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >&2
cmake --build "$build" -j"${RIX4_JOBS:-$(nproc)}" >&2
rm -f "$build"/rix4_*.deb
(cd "$build" && cpack -G DEB) >&2
deb=$(ls "$build"/rix4_*_*.deb)
echo "$PWD/$deb"
