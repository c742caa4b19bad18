# Sourced by the tests that drive the real program in an X window under Xvfb.
# They set `work` (their working folder) and define `fail` first.

# start_display WIDTHxHEIGHT: a private Xvfb display of that size, its number
# picked by Xvfb itself; sets xvfb_pid and exports DISPLAY.
start_display() {
  Xvfb -displayfd 5 -screen 0 "$1x24" -nolisten tcp -noreset 5>"$work/display" >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    kill -0 "$xvfb_pid" 2>/dev/null || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
    sleep 0.1
  done
  [ -s "$work/display" ] || fail "Xvfb did not report its display"
  export DISPLAY=":$(head -1 "$work/display")"
}

# said FILE: what the program wrote, without the disk audio driver's own notices.
said() { grep -v 'disk i/o audio\|Writing to file' "$1"; }
