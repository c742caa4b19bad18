#!/usr/bin/env bash
# The include rule: each folder includes only from itself and the layers
# below it (docs/ARCHITECTURE.md), and only platform/ includes the headers of
# SDL and libxmp. Prints every include that breaks the rule; fails if any do.
#   tools/check-includes.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# Folder -> the top-level folders its files may include from, besides its own.
# tests/, bench/ and fuzz/ may include anything.
declare -A allowed=(
  [platform]="platform"
  [screen]="platform"
  [music]="platform"
  [articles]="screen platform"
  [app]="articles music screen platform"
  [testing]="app articles music screen platform tools"
  [tools]="tools platform"
  # rix4-pages runs the magazine headless; its archive site reads the
  # catalogue and the contents rows for their words.
  [tools/pages]="testing tools platform app articles"
)

status=0
report() {
  echo "$1: $2"
  status=1
}

for layer in "${!allowed[@]}"; do
  [ -d "$layer" ] || continue
  while IFS= read -r file; do
    while IFS= read -r line; do
      target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
      # SDL and libxmp stay inside the platform layer.
      if [[ $target =~ ^(SDL|xmp\.h|libxmp) ]] && [ "$layer" != platform ]; then
        case "$file" in
          tools/*/tests/*) ;;  # tool tests check their output in the real players
          *) report "$file" "includes <$target>, which only platform/ may use" ;;
        esac
      fi
      [[ $line == *'"'* ]] || continue
      [[ $target == */* ]] || continue  # a file beside it
      top=${target%%/*}
      [ "$top" = "${layer%%/*}" ] && continue
      if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
        # The entry points wire a machine binding under the program.
        if [[ $file == platform/*/main.cpp && $top == app ]]; then continue; fi
        report "$file" "includes \"$target\", but $layer/ may not include from $top/"
      fi
    done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
  done < <(find "$layer" \( -name '*.cpp' -o -name '*.h' \) | sort | while IFS= read -r f; do
    # A file belongs to the most specific folder of the table.
    [ "$layer" = tools ] && [[ $f == tools/pages/* ]] && continue
    echo "$f"
  done)
done
exit $status
