#!/usr/bin/env bash
# The real binary started as from an SSH session or a text console: no
# DISPLAY, no WAYLAND_DISPLAY, no SDL_VIDEODRIVER, nothing but a PATH. It must
# end at once with the missing-mouse line and exit code 1, not open a window
# nobody sees and wait for a key.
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

code=0
(cd "$work" && exec env -i PATH=/usr/bin:/bin timeout 20 "$rix4") >"$work/stdout" 2>"$work/stderr" || code=$?
if [ "$code" = 124 ]; then
  echo "FAIL: the program was still waiting after 20 s"
  exit 1
fi
expected="Ehhez a programhoz az egérdriver szükséges."
if [ "$(cat "$work/stdout")" != "$expected" ] || [ "$code" != 1 ]; then
  echo "FAIL: exit code $code, console:"
  cat "$work/stdout"
  echo "--- expected exit code 1, console:"
  echo "$expected"
  exit 1
fi
echo "ok: no display: the mouse line and exit code 1"
