#!/usr/bin/env bash
# The magazine is made of its own code: every function and object of the
# binary that comes from this tree was compiled from app/, articles/,
# screen/, music/ or platform/, or from what the build generates for them,
# and none from a source that only the tests and benchmarks link. The debug
# information says where each symbol comes from; without it the check is
# skipped (exit 77).
#   ships_no_test_support.sh RIX4 SOURCE_DIR BINARY_DIR [TEST_ONLY_SOURCE...]
set -euo pipefail
rix4=${1:?usage: ships_no_test_support.sh RIX4 SOURCE_DIR BINARY_DIR [TEST_ONLY_SOURCE...]}
source_dir=${2:?source dir} binary_dir=${3:?binary dir}
shift 3
test_only=" $* "

located=0 status=0
while IFS=$'\t' read -r symbol place; do
  file=${place%:*}
  case $file in
    "$binary_dir"/generated/*) located=$((located + 1)); continue ;;
    "$binary_dir"/*) ;;
    "$source_dir"/*) ;;
    *) continue ;;  # the system's headers and libraries
  esac
  located=$((located + 1))
  relative=${file#"$source_dir"/}
  case $relative in
    app/* | articles/* | screen/* | music/* | platform/*)
      [[ $test_only != *" $file "* ]] && continue ;;
  esac
  name=${symbol#* } name=${name#* }  # after the address and the type
  echo "the magazine holds $name, from $relative"
  status=1
done < <(nm -l -C --defined-only "$rix4" | grep $'\t')

if [ "$located" = 0 ]; then
  echo "SKIP: $rix4 has no debug information to tell where its symbols come from"
  exit 77
fi
exit $status
