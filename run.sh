#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds, and starts the magazine with
# its music: the tunes are built next to the program and it runs there.
set -euo pipefail
cd "$(dirname "$0")"
missing=()
for p in $(cat .ci/packages); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update
  $SUDO apt-get install -y "${missing[@]}"
fi
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)"
cd build
exec ./rix4 "$@"
