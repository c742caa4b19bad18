#!/usr/bin/env bash
# Prints the README's figures that go stale, as Markdown, with the date and
# the machine they were measured on: what each command installs on a fresh
# Debian 12 root, the time the run command takes to build, and the size of
# the archive site and of the web edition.
#   bench/readme_figures.sh [BUILD_DIR]     (build by default)
# The package figures need root, debootstrap and the network (the Debian
# root of the package test, cached in ${XDG_CACHE_HOME:-~/.cache}/rix4/);
# without them that table says why. The build is timed in a folder of its
# own with RIX4_JOBS jobs (all cores by default); BUILD_TIME=0 leaves it out.
set -uo pipefail
cd "$(dirname "$0")/.."
root_dir=$PWD
build=${1:-build}
jobs=${RIX4_JOBS:-$(nproc)}
. tests/support/debian_root.sh

work=$(mktemp -d -t rix4-figures.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT

bench/measured_on.sh
echo

# --- what each command installs on a fresh root ------------------------------------

# The lists each command installs, as a fresh root meets it first.
commands=(
  "./run.sh|.ci/packages"
  "./test.sh|.ci/packages .ci/packages-test"
  "tests/site/check_site.sh (.ci/site)|.ci/packages-site npm"
  "./package.sh|.ci/packages .ci/packages-package"
  "the package test (.ci/package-test)|.ci/packages-package-test"
  "./web.sh|.ci/packages .ci/packages-web"
  "the web tests (.ci/web)|.ci/packages .ci/packages-web .ci/packages-web-test npm"
  "./windows.sh|.ci/packages .ci/packages-windows"
  "the Windows test (.ci/windows)|.ci/packages .ci/packages-windows .ci/packages-windows-test"
  "the format check (.ci/format)|.ci/packages-format"
  "all of CI (.ci/run)|.ci/packages .ci/packages-test .ci/packages-format .ci/packages-site .ci/packages-package .ci/packages-package-test .ci/packages-web .ci/packages-web-test .ci/packages-windows .ci/packages-windows-test npm"
)

package_table() {
  local root="$work/root" why
  if ! why=$(unpack_debian_root "$root" "$work"); then
    echo "Package figures left out: $(tail -1 <<<"$why")."
    return
  fi
  if ! chroot "$root" apt-get update -qq >"$work/update.log" 2>&1; then
    echo "Package figures left out: apt-get update failed in the fresh root: $(tail -1 "$work/update.log")."
    return
  fi
  echo "On a fresh Debian 12 minbase root, without recommended packages (apt-get's own figures):"
  echo
  echo "| Command | Lists | New packages | Upgrades | To download | On disk |"
  echo "| --- | --- | --- | --- | --- | --- |"
  local entry name lists packages summary shown
  for entry in "${commands[@]}"; do
    name=${entry%%|*} lists=${entry#*|}
    packages="" shown=""
    for list in $lists; do
      if [ -f "$list" ]; then packages+=" $(tr '\n' ' ' <"$list")"; else packages+=" $list"; fi
      shown+="${shown:+, }\`$list\`"
    done
    # --print-uris plans the installation and prints apt's summary, and
    # installs nothing.
    summary=$(chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install --print-uris -y \
      --no-install-recommends $packages 2>&1)
    awk -v name="$name" -v lists="$shown" '
      /newly installed/ { upgraded = $1; installed = $3 }
      /^Need to get/ { download = $4 " " $5 }
      /^After this operation/ { disk = $4 " " $5 }
      END {
        if (installed == "") { print "| " name " | " lists " | (apt failed) | | | |"; exit }
        print "| " name " | " lists " | " installed " | " upgraded " | " download " | " disk " |"
      }' <<<"$summary"
  done
  echo
}
package_table

# --- the run command's build ---------------------------------------------------------

if [ "${BUILD_TIME:-1}" != 0 ]; then
  start=$SECONDS
  if cmake -S . -B "$work/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIX4_BUILD_TESTS=OFF >"$work/build.log" 2>&1 &&
    cmake --build "$work/build" -j"$jobs" --target rix4_installable >>"$work/build.log" 2>&1; then
    echo "The run command's build (configure, then the program, its tunes, icon and manual page) from an"
    echo "empty folder: $((SECONDS - start)) s with $jobs jobs."
    echo
  else
    echo "The run command's build failed: $(tail -3 "$work/build.log")"
    echo
  fi
fi

# --- the editions' sizes ---------------------------------------------------------------

size_of() { du -sb "$1" | awk '{ printf "%.1f MB", $1 / 1e6 }'; }
if [ -x "$build/rix4-pages" ]; then
  if (cd "$work" && "$root_dir/$build/rix4-pages" --site site >/dev/null 2>"$work/site.log"); then
    echo "The archive site (\`rix4-pages --site\`): $(size_of "$work/site"), $(find "$work/site" -type f | wc -l) files."
  else
    echo "The archive site could not be written: $(tail -1 "$work/site.log")"
  fi
else
  echo "The archive site: no $build/rix4-pages (it is built with the test libraries)."
fi
if [ -f build-web/site/rix4.wasm ]; then
  echo "The web edition (\`build-web/site\`): $(size_of build-web/site), $(find build-web/site -type f | wc -l) files."
else
  echo "The web edition: not built (\`./web.sh build\`)."
fi
