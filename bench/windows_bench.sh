#!/usr/bin/env bash
# Measures the Windows edition and prints one table: the size of the zip
# and of the installer, the start to the title under Wine against the Linux
# program on the same Xvfb display, and the processor a waiting page takes
# under Wine with the music off. Every timing is the median of several runs.
#
# usage: bench/windows_bench.sh [WINDOWS_BUILD] [NATIVE_BUILD]
#                                (default: build-windows/exe and build)
#   RUNS=10         starts timed for each program
#   IDLE_SECONDS=10 how long the page is left waiting
#
# Needs Wine (wine64), Xvfb, xdotool and xwd, and a native build with the
# tests (for rix4-pages and the end-to-end helper). Nothing here is a test:
# the goals are printed beside the figures, not enforced.

set -u
win_build=$(realpath "${1:-build-windows/exe}")
native_build=$(realpath "${2:-build}")
runs=${RUNS:-10}
idle=${IDLE_SECONDS:-10}
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver64
rix4=$native_build/rix4 pages=$native_build/rix4-pages tool=$native_build/tests/e2e/rix4_e2e_tool

die() { echo "windows_bench: $*" >&2; exit 1; }
for program in Xvfb xdotool xwd; do
  command -v "$program" >/dev/null 2>&1 || die "$program is not installed"
done
[ -x "$wine" ] || die "Wine is not installed (Debian package wine64)"
for file in "$rix4" "$pages" "$tool"; do [ -x "$file" ] || die "$file is not built"; done
zip=$(ls "$win_build"/rix4-*-windows-x64.zip 2>/dev/null | head -1)
[ -f "$zip" ] || die "no zip in $win_build (./windows.sh makes it)"
setup=${zip%.zip}-setup.exe

work=$(mktemp -d -t rix4-windows-bench.XXXXXX) || exit 1
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  # Only the prefix of this run: never a server of the user's own Wine.
  [ "${WINEPREFIX:-}" = "$work/prefix" ] && "$wineserver" -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/ref" "$work/run"
"$pages" "$work/ref" >/dev/null || die "rix4-pages failed"
(cd "$work/run" && cmake -E tar xf "$zip") || die "the zip cannot be unpacked"
exe=$(ls "$work"/run/*/rix4.exe)
cp "$(dirname "$exe")"/rix4_?.s3m "$work/run/"

fail() { die "$@"; }
. "$(dirname "$0")/../tests/support/x_display.sh"
start_display 1920x1200
unset WAYLAND_DISPLAY PULVO
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
# The disk driver plays in real time, like a sound card, into nothing.
export SDL_AUDIODRIVER=disk
"$wine" wineboot -i >/dev/null 2>&1 || die "wineboot -i failed"
"$wineserver" -w
# Windows itself is always up: the Wine server is kept running, so that a
# start does not also pay for starting it.
"$wineserver" -p
scale=2

median() {  # [printf format]
  sort -g | awk -v f="${1:-%.2f}\n" '{ v[NR] = $1 } END {
    if (NR == 0) { print "n/a"; exit }
    if (NR % 2) printf f, v[(NR + 1) / 2]; else printf f, (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# --- start to title, each program on the same display ----------------------------------

time_title() {  # out COMMAND...
  local out=$1
  shift
  (cd "$work/run" && "$tool" time-title "$work/ref/title.png" "$scale" "$@") >>"$out" 2>/dev/null
}
# One start of each first, so that both come from a warm file cache.
SDL_DISKAUDIOFILE=/dev/null SDL_VIDEODRIVER=x11 time_title "$work/warm.txt" "$rix4"
SDL_DISKAUDIOFILE=NUL time_title "$work/warm.txt" "$wine" "$exe"
for _ in $(seq "$runs"); do
  SDL_DISKAUDIOFILE=/dev/null SDL_VIDEODRIVER=x11 time_title "$work/linux.txt" "$rix4"
  SDL_DISKAUDIOFILE=NUL time_title "$work/wine.txt" "$wine" "$exe"
done

# --- a page waiting under Wine, music off --------------------------------------------------

win=""
pointer_away() { xdotool mousemove 0 0; }
click() {
  xdotool mousemove --window "$win" $(($1 * scale + 2)) $(($2 * scale + 1)) \
    mousemove --window "$win" $(($1 * scale + 1)) $(($2 * scale + 1)) click 1
  pointer_away
}
wait_screen() {  # ref.png
  for _ in $(seq 200); do
    xwd -id "$win" -silent >"$work/shot.xwd" 2>/dev/null &&
      "$tool" compare "$work/shot.xwd" "$1" "$scale" >/dev/null && return 0
    sleep 0.05
  done
  die "the display never showed $(basename "$1")"
}
# Processor time in nanoseconds of all the threads of a process, by the
# scheduler's own count (the clock ticks of /proc/PID/stat are too coarse
# for a tenth of a per cent).
cpu_ns() {
  local task ns=0
  for task in /proc/"$1"/task/*; do ns=$((ns + $(cut -d' ' -f1 "$task/schedstat"))); done
  echo "$ns"
}

(cd "$work/run" && SDL_DISKAUDIOFILE=NUL exec "$wine" "$exe") >/dev/null 2>&1 &
program_pid=$!
win=$(timeout 30 xdotool search --sync --onlyvisible --name '^RIX #4$' 2>/dev/null | head -1)
[ -n "$win" ] || die "no window appeared"
xdotool windowfocus "$win"
pid=$(xdotool getwindowpid "$win")
server=$(pgrep -f -n wineserver)
pointer_away
wait_screen "$work/ref/title.png"
xdotool mousemove --window "$win" 640 480 key space
pointer_away
wait_screen "$work/ref/contents.png"
click 327 440  # the music screen
wait_screen "$work/ref/music.png"
click 300 234  # no music
sleep 0.3
click 190 440  # home
click 380 299  # Goldeneye
wait_screen "$work/ref/article-36-01.png"
for _ in $(seq 5); do
  sleep 1
  before=$(cpu_ns "$pid") server_before=$(cpu_ns "$server")
  sleep "$idle"
  after=$(cpu_ns "$pid") server_after=$(cpu_ns "$server")
  echo "$before $after" | awk -v s="$idle" '{ printf "%.3f\n", ($2 - $1) / 1e7 / s }' >>"$work/idle.txt"
  echo "$server_before $server_after" | awk -v s="$idle" '{ printf "%.3f\n", ($2 - $1) / 1e7 / s }' >>"$work/server.txt"
  [ -n "${QUICK:-}" ] && break
done
click 190 440
click 390 440
for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
wait "$program_pid" 2>/dev/null
program_pid=""

# --- the table ----------------------------------------------------------------------

verdict() {  # value goal: "yes" when value <= goal
  awk -v v="$1" -v g="$2" 'BEGIN { if (v == "n/a") print "-"; else print (v + 0 <= g + 0) ? "yes" : "NO" }'
}
row() { printf '| %-52s | %12s | %-26s | %-4s |\n' "$@"; }
mb() { awk -v b="$(stat -c %s "$1")" 'BEGIN { printf "%.2f", b / 1e6 }'; }

linux=$(median <"$work/linux.txt") wine_title=$(median <"$work/wine.txt")
ratio=$(awk -v w="$wine_title" -v l="$linux" 'BEGIN { if (l + 0 > 0) printf "%.2f", w / l; else print "n/a" }')
idle_wine=$(median %.3f <"$work/idle.txt") idle_server=$(median %.3f <"$work/server.txt")
echo
"$(dirname "$0")/measured_on.sh"
echo "Wine $("$wine" --version 2>/dev/null | sed 's/^wine-//'), on an Xvfb display of 1920 x 1200."
echo
row "Measure (median)" "Value" "Goal" "Met"
row "----------------------------------------------------" "------------" "--------------------------" "----"
row "$(basename "$zip")" "$(mb "$zip") MB" "<= 3 MB" "$(verdict "$(mb "$zip")" 3)"
row "$(basename "$setup")" "$(mb "$setup") MB" "" ""
row "start to title, Linux ($(wc -l <"$work/linux.txt") starts)" "$linux ms" "" ""
row "start to title, under Wine ($(wc -l <"$work/wine.txt") starts)" "$wine_title ms" "" ""
row "  Wine against Linux" "${ratio} x" "<= 3 x" "$(verdict "$ratio" 3)"
row "processor, page waiting ${idle} s under Wine, music off" "$idle_wine %" "<= 0.1 % of a core" "$(verdict "$idle_wine" 0.1)"
row "  the Wine server meanwhile" "$idle_server %" "" ""
