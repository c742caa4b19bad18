#!/usr/bin/env bash
# Measures the real program in a real X window (a private Xvfb display) and
# prints one table; every figure is the median of several runs.
#
# usage: bench/e2e_bench.sh [BUILD_DIR]      (default: build)
#   RUNS=5          program runs for each figure (the title is timed twice as often)
#   IDLE_SECONDS=10 how long a page is left waiting for the processor figures
#
# Needs Xvfb, xdotool and xwd; hyperfine and the Google Benchmark binary
# (rix4_bench) add their rows when they are there. Nothing here is a test:
# the goals are printed beside the figures, not enforced.

set -u
build=$(realpath "${1:-build}")
runs=${RUNS:-5}
idle=${IDLE_SECONDS:-10}
rix4=$build/rix4 pages=$build/rix4-pages tool=$build/tests/e2e/rix4_e2e_tool bench=$build/bench/rix4_bench

die() { echo "e2e_bench: $*" >&2; exit 1; }
for program in Xvfb xdotool xwd; do
  command -v "$program" >/dev/null 2>&1 || die "$program is not installed"
done
for file in "$rix4" "$pages" "$tool"; do [ -x "$file" ] || die "$file is not built"; done
[ -x /usr/bin/time ] || die "/usr/bin/time is not installed (Debian package time)"

work=$(mktemp -d -t rix4-bench.XXXXXX) || exit 1
xvfb_pid="" program_pid=""
cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

mkdir -p "$work/ref" "$work/run"
"$pages" "$work/ref" >/dev/null || die "rix4-pages failed"
if [ -f "$build/rix4_1.s3m" ] && [ -f "$build/rix4_2.s3m" ]; then
  cp "$build/rix4_1.s3m" "$build/rix4_2.s3m" "$work/run/"
else
  "$tool" tunes "$work/run" || die "no tunes in $build and none could be written"
fi

Xvfb -displayfd 5 -screen 0 1920x1200x24 -nolisten tcp -noreset 5>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || die "Xvfb did not start"
export DISPLAY=":$(head -1 "$work/display")"
unset WAYLAND_DISPLAY PULVO
# The disk driver plays in real time, like a sound card, into nothing.
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null
scale=2

median() {  # [printf format]
  sort -g | awk -v f="${1:-%.2f}\n" '{ v[NR] = $1 } END {
    if (NR == 0) { print "n/a"; exit }
    if (NR % 2) printf f, v[(NR + 1) / 2]; else printf f, (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# --- helpers for driving the program -------------------------------------------------

win=""
pointer_away() { xdotool mousemove 0 0; }
click() {
  xdotool mousemove --window "$win" $(($1 * scale + 1)) $(($2 * scale + 1)) click 1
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
# Processor time of all the program's threads in nanoseconds (the
# scheduler's own count: the clock ticks of /proc/PID/stat are too coarse for
# a tenth of a per cent), and how often each thread woke: the main thread,
# and all the others (the audio output's) together.
idle_sample() {  # pid
  local task main=0 others=0 ns=0 n
  for task in /proc/"$1"/task/*; do
    ns=$((ns + $(cut -d' ' -f1 "$task/schedstat")))
    n=$(awk '/^voluntary_ctxt_switches/ { print $2 }' "$task/status")
    if [ "${task##*/}" = "$1" ]; then main=$n; else others=$((others + n)); fi
  done
  echo "$ns $main $others"
}
# Prints: per cent of a core, main-thread wakeups a second, other wakeups a second.
idle_measure() {  # pid
  local before after
  pointer_away
  sleep 1
  before=$(idle_sample "$1")
  sleep "$idle"
  after=$(idle_sample "$1")
  echo "$before $after" | awk -v s="$idle" '{ printf "%.3f %.1f %.1f\n", ($4 - $1) / 1e7 / s, ($5 - $2) / s, ($6 - $3) / s }'
}

# SCEneST `96, the longest article (27 pages), in the right column.
long_entry=(380 131) long_article=25 long_pages=27
next_page=(120 440) home=(190 440) music=(327 440) dos=(390 440)

# --- start to title ------------------------------------------------------------------

for _ in $(seq $((2 * runs))); do
  (cd "$work/run" && "$tool" time-title "$work/ref/title.png" "$scale" "$rix4") >>"$work/title.txt" 2>/dev/null
done

# --- readings: page turns, idle processor, peak memory ---------------------------

for run in $(seq "$runs"); do
  (cd "$work/run" && exec /usr/bin/time -v -o "$work/time-$run.txt" "$rix4") >/dev/null 2>&1 &
  program_pid=$!
  win=$(timeout 15 xdotool search --sync --onlyvisible --name '^RIX #4$' 2>/dev/null | head -1)
  [ -n "$win" ] || die "no window appeared"
  pid=$(xdotool getwindowpid "$win")
  pointer_away
  wait_screen "$work/ref/title.png"
  xdotool mousemove --window "$win" 640 480 key space
  pointer_away
  wait_screen "$work/ref/contents.png"

  click "${long_entry[@]}"
  wait_screen "$work/ref/article-$long_article-01.png"
  for page in $(seq $((long_pages - 1))); do
    from=$(printf '%s/ref/article-%02d-%02d.png' "$work" "$long_article" "$page")
    to=$(printf '%s/ref/article-%02d-%02d.png' "$work" "$long_article" $((page + 1)))
    "$tool" time-click "$win" "$from" "$to" "$scale" "${next_page[@]}" >>"$work/turn.txt" ||
      die "page turn timing failed"
  done
  idle_measure "$pid" >>"$work/idle-on.txt"

  click "${home[@]}"
  click "${music[@]}"
  wait_screen "$work/ref/music.png"
  click 300 234  # no music
  sleep 0.3
  click "${home[@]}"
  click "${long_entry[@]}"
  wait_screen "$work/ref/article-$long_article-01.png"
  idle_measure "$pid" >>"$work/idle-off.txt"

  # The exit button acts on the contents screen only.
  click "${home[@]}"
  click "${dos[@]}"
  for _ in $(seq 100); do kill -0 "$program_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program_pid" 2>/dev/null && die "the program did not end at the exit button"
  wait "$program_pid" || die "the program did not end with exit code 0"
  program_pid=""
  awk -F': ' '/Maximum resident set size/ { printf "%.1f\n", $2 / 1024 }' "$work/time-$run.txt" >>"$work/rss.txt"
done

# --- the player, and start-to-end through hyperfine --------------------------------

mix="n/a"
if [ -x "$bench" ]; then
  # Google Benchmark's median of the processor time for one minute of music.
  mix=$(cd "$work/run" && "$bench" --benchmark_filter=MixOneMinute --benchmark_repetitions="$runs" \
          --benchmark_report_aggregates_only=true --benchmark_format=json 2>/dev/null |
        awk '/"name":.*_median"/ { m = 1 } m && /"cpu_time"/ { gsub(/[^0-9.]/, "", $2); printf "%.1f\n", $2; exit }')
  [ -n "$mix" ] || mix="n/a"
fi

whole="n/a"
if command -v hyperfine >/dev/null 2>&1; then
  (cd "$work/run" && hyperfine --runs "$runs" --warmup 1 --style none --export-json "$work/hyperfine.json" \
     "\"$tool\" time-title \"$work/ref/title.png\" $scale \"$rix4\"" >/dev/null 2>&1)
  whole=$(awk '/"median"/ { gsub(/[^0-9.e-]/, "", $2); printf "%.1f\n", $2 * 1000; exit }' "$work/hyperfine.json" 2>/dev/null)
  [ -n "$whole" ] || whole="n/a"
fi

# --- the table ----------------------------------------------------------------------

verdict() {  # value goal: "yes" when value < goal
  awk -v v="$1" -v g="$2" 'BEGIN { if (v == "n/a") print "-"; else print (v + 0 < g + 0) ? "yes" : "NO" }'
}
row() { printf '| %-44s | %10s | %-4s | %-22s | %-4s |\n' "$@"; }

title=$(median <"$work/title.txt") turn=$(median <"$work/turn.txt")
column() { cut -d' ' -f"$1" "$2" | median "$3"; }  # field file format
on=$(column 1 "$work/idle-on.txt" %.3f) off=$(column 1 "$work/idle-off.txt" %.3f) rss=$(median <"$work/rss.txt")
on_main=$(column 2 "$work/idle-on.txt" %.1f) on_audio=$(column 3 "$work/idle-on.txt" %.1f)
off_main=$(column 2 "$work/idle-off.txt" %.1f) off_audio=$(column 3 "$work/idle-off.txt" %.1f)
echo
"$(dirname "$0")/measured_on.sh"
echo
row "Measure (median)" "Value" "Runs" "Goal" "Met"
row "--------------------------------------------" "----------" "----" "----------------------" "----"
row "start to title shown" "$title ms" "$(wc -l <"$work/title.txt")" "<= 50 ms" "$(verdict "$title" 50.01)"
row "next-page click to new page shown" "$turn ms" "$(wc -l <"$work/turn.txt")" "< 16.7 ms (a refresh)" "$(verdict "$turn" 16.7)"
row "processor, page waiting ${idle} s, music off" "$off %" "$runs" "<= 0.05 % of a core" "$(verdict "$off" 0.0501)"
row "processor, page waiting ${idle} s, music on" "$on %" "$runs" "<= 0.5 % of a core" "$(verdict "$on" 0.501)"
row "wakeups a second, music off: main, others" "$off_main, $off_audio" "$runs" "no timer: 0" ""
row "wakeups a second, music on: main, others" "$on_main, $on_audio" "$runs" "one a buffer" ""
row "peak memory (maximum resident set)" "$rss MB" "$runs" "< 40 MB" "$(verdict "$rss" 40)"
row "processor time to mix a minute of music" "$mix ms" "$runs" "< 600 ms (1 % of it)" "$(verdict "$mix" 600)"
row "start, title, end (hyperfine)" "$whole ms" "$runs" "" ""
