#!/usr/bin/env bash
# Checks that every tracked C++ file is formatted as .clang-format says.
#   tools/check-format.sh          report the files that differ; fails if any do
#   tools/check-format.sh --fix    format them in place
# CLANG_FORMAT names the binary (clang-format by default); the style was tuned
# with clang-format 14, and other versions may format a few lines differently.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
if ! command -v "$clang_format" >/dev/null; then
  echo "check-format: $clang_format is not installed (Debian package clang-format)" >&2
  exit 2
fi
mapfile -t files < <(git ls-files -- '*.cpp' '*.h')
if [ "${1:-}" = "--fix" ]; then
  "$clang_format" -i -- "${files[@]}"
  exit 0
fi
if [ $# -gt 0 ]; then
  echo "usage: tools/check-format.sh [--fix]" >&2
  exit 2
fi
status=0
for f in "${files[@]}"; do
  if ! "$clang_format" --dry-run -Werror -- "$f" >/dev/null 2>&1; then
    echo "not formatted: $f"
    status=1
  fi
done
if [ $status -ne 0 ]; then echo "check-format: run tools/check-format.sh --fix" >&2; fi
exit $status
