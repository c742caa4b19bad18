#!/usr/bin/env bash
# The real binary with less and less address space (ulimit -v), from the
# least it can be loaded in up to enough to start: whatever runs short, the
# program ends with a line of its own. Given a bad option it stops at the
# trial start of the sound system, so no run waits for a reader.
#
# usage: low_memory_test.sh RIX4
# Exit 77 (skipped) under AddressSanitizer, which cannot start in a limited
# address space.

set -u
rix4=$(realpath "${1:?rix4}")
if ldd "$rix4" | grep -q 'libasan'; then
  echo "SKIP: built with AddressSanitizer"
  exit 77
fi
work=$(mktemp -d -t rix4-memory.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

status=0 ran_short=0 started=0
for kib in $(seq 16000 2000 80000); do
  code=0
  (ulimit -v "$kib" && cd "$work" && exec timeout 20 "$rix4" x -q) >"$work/stdout" 2>"$work/stderr" || code=$?
  last=$(tail -1 "$work/stdout")
  case "$code:$last" in
    # Too little room for the loader to map the libraries: not yet the program.
    127:) ;;
    "203:Runtime error 203 at 0000:0000.") ran_short=$((ran_short + 1)) ;;
    "0:Error: Unknown option character") started=$((started + 1)) ;;
    *)
      echo "FAIL: at $kib KiB: exit code $code, console:"
      cat "$work/stdout"
      echo "--- stderr"
      head -5 "$work/stderr"
      status=1
      ;;
  esac
done
if [ "$ran_short" = 0 ] || [ "$started" = 0 ]; then
  echo "FAIL: the limits did not span both ends ($ran_short ran short, $started started)"
  status=1
fi
[ "$status" = 0 ] && echo "ok: $ran_short limits ran short with the program's own line, $started started"
exit "$status"
