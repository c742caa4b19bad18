#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds everything and runs the whole
# test suite, the real program in an X window under Xvfb included.
set -euo pipefail
cd "$(dirname "$0")"
.ci/install-missing .ci/packages .ci/packages-test
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo ${RIX4_CMAKE_FLAGS:-}
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
