#!/usr/bin/env bash
# The include rule of docs/ARCHITECTURE.md. Each folder includes only from
# itself and from folders below it in one order; a folder's private/ part is
# included only from that folder; only platform/ includes the headers of SDL
# and libxmp. Test code (tests/, bench/, fuzz/ and the tests/ folders inside
# the tools) may include anything but private parts. Prints every include that
# breaks the rule; fails if any do.
#   tools/check-includes.sh [SOURCE_DIR]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"

# The layers from the top down, each with the folders below it that it may
# include from. A folder's subfolders belong to it.
layers=(
  "editions: testing app articles music screen platform"
  "testing: tools app articles music screen platform"
  "tools: screen platform"
  "app: articles music screen platform"
  "articles: screen platform"
  "screen: platform"
  "music: platform"
  "platform:"
)
# The one exception: the entry point wires a machine binding under the program.
entry_point=platform/sdl/main.cpp

status=0
report() {
  echo "$1: $2"
  status=1
}

declare -A allowed rank
for i in "${!layers[@]}"; do
  name=${layers[$i]%%:*}
  allowed[$name]=${layers[$i]#*:}
  rank[$name]=$i
done
# The table itself must read as one order: nothing includes upwards.
for name in "${!allowed[@]}"; do
  for below in ${allowed[$name]}; do
    [ -n "${rank[$below]:-}" ] && [ "${rank[$below]}" -gt "${rank[$name]}" ] ||
      report "tools/check-includes.sh" "$name/ may include $below/, which is not below it"
  done
done

# The sources of the tree: what git knows of, new files included, or every
# file outside the build folders where there is no git.
sources() {
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h' | while IFS= read -r f; do
      [ -f "$f" ] && echo "$f"
    done
  else
    find . -path './build*' -prune -o -path '*/node_modules' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print |
      sed 's|^\./||'
  fi
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"]'

is_test_code() { [[ $1 == tests/* || $1 == bench/* || $1 == fuzz/* || $1 == */tests/* ]]; }

while IFS= read -r file; do
  layer=${file%%/*}
  test_code=0
  is_test_code "$file" && test_code=1
  if [ "$test_code" = 0 ] && [ -z "${rank[$layer]:-}" ]; then
    report "$file" "lies in $layer/, which has no place in the layout"
    continue
  fi
  while IFS= read -r line; do
    [[ $line =~ $include_re ]] || continue
    target=${BASH_REMATCH[1]}
    # A private part is its folder's own.
    if [[ $target == */private/* ]]; then
      owner=${target%%/private/*}
      if [[ $file != "$owner"/* ]] && [[ $file != tests/* && $file != fuzz/* ]]; then
        report "$file" "includes \"$target\", private to $owner/"
      fi
    fi
    [ "$test_code" = 1 ] && continue
    # SDL and libxmp stay inside the platform layer.
    if [[ $target =~ ^(SDL|xmp\.h|libxmp) ]] && [ "$layer" != platform ]; then
      report "$file" "includes <$target>, which only platform/ may use"
    fi
    [[ $line == *'"'* ]] || continue
    [[ $target == */* ]] || continue  # a file beside it
    top=${target%%/*}
    [ "$top" = "$layer" ] && continue
    [ "$file" = "$entry_point" ] && [ "$top" = app ] && continue
    if [[ " ${allowed[$layer]} " != *" $top "* ]]; then
      report "$file" "includes \"$target\", but $layer/ may not include from $top/"
    fi
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(sources | sort)
exit $status
