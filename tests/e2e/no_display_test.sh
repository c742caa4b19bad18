#!/usr/bin/env bash
# The real binary started as from an SSH session or a text console: no
# DISPLAY, no WAYLAND_DISPLAY, no SDL_VIDEODRIVER, nothing but a PATH and the
# variables of each case below. It must end at once with the missing-mouse
# line and exit code 1, not open a window nobody sees and wait for a key;
# that line is the only output, in UTF-8 whatever the locale, and nothing a
# library says reaches standard error (libwayland, for one, complains there
# when it has no XDG_RUNTIME_DIR to look for a compositor in).
#
# usage: no_display_test.sh RIX4
# Exit 77 (skipped) where a kernel display could be opened without a window
# system (a DRM device), since the program would rightly use it.

set -u
rix4=$(realpath "${1:?rix4}")
if compgen -G '/dev/dri/card*' >/dev/null; then
  echo "SKIP: a DRM device is present"
  exit 77
fi
work=$(mktemp -d -t rix4-nodisplay.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/run" "$work/runtime"
chmod 700 "$work/runtime"

# "Ehhez a programhoz az egérdriver szükséges." in UTF-8, byte for byte.
printf 'Ehhez a programhoz az eg\303\251rdriver sz\303\274ks\303\251ges.\n' >"$work/expected"

failed=0
# Each case: a label, then the variables the program is started with.
while IFS='|' read -r label variables; do
  code=0
  # shellcheck disable=SC2086 # the variables are words of their own
  (cd "$work/run" && exec env -i PATH=/usr/bin:/bin $variables timeout 20 "$rix4") \
    >"$work/stdout" 2>"$work/stderr" || code=$?
  if [ "$code" = 124 ]; then
    echo "FAIL: $label: the program was still waiting after 20 s"
    failed=1
  elif [ "$code" != 1 ] || ! cmp -s "$work/stdout" "$work/expected" || [ -s "$work/stderr" ]; then
    echo "FAIL: $label: exit code $code (expected 1), stdout:"
    od -An -c "$work/stdout"
    echo "--- expected stdout:"
    od -An -c "$work/expected"
    echo "--- stderr (expected empty):"
    cat "$work/stderr"
    failed=1
  else
    echo "ok: $label: the mouse line alone, exit code 1"
  fi
done <<CASES
no XDG_RUNTIME_DIR|
XDG_RUNTIME_DIR set|XDG_RUNTIME_DIR=$work/runtime
XDG_RUNTIME_DIR not absolute|XDG_RUNTIME_DIR=runtime
WAYLAND_DISPLAY but no XDG_RUNTIME_DIR|WAYLAND_DISPLAY=wayland-0
WAYLAND_DISPLAY with no compositor|WAYLAND_DISPLAY=wayland-0 XDG_RUNTIME_DIR=$work/runtime
a UTF-8 locale|LC_ALL=C.UTF-8
a Latin-2 locale|LANG=hu_HU.ISO-8859-2
CASES
exit "$failed"
