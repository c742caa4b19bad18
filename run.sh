#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, and starts the magazine with
# its music: the tunes are built next to the program and it runs there.
# Arguments go to the program; as in the original, the first one is never
# read, so sound options start from the second (./run.sh x -s5).
set -euo pipefail
cd "$(dirname "$0")"
.ci/install-missing .ci/packages
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
# The program and all that installing it takes (cmake --install build).
cmake --build build -j"${RIX4_JOBS:-$(nproc)}" --target rix4_installable
cd build
exec ./rix4 "$@"
