#!/usr/bin/env bash
# The magazine as a reader uses it: the real binary in a real X window on a
# private Xvfb display, real pointer and key events from xdotool, window
# screenshots compared pixel for pixel with the pictures the headless run
# draws, the console lines in their order, the exit code, and the sound that
# SDL's disk audio driver writes to a file.
#
# usage: e2e_test.sh MODE RIX4 RIX4_PAGES E2E_TOOL, where MODE is one of
#   reading  title, contents, "Goldeneye" and its pages, home, the music
#            screen with choices 2 and 3, home, the exit button
#   close    the window closed by the window system while a page is shown
#   installed  the program and its tunes laid out as installed (bin/rix4,
#            share/rix4/), started from a folder without tunes: the first
#            tune plays all the same; then SIGTERM on the waiting page
#   closed-012, closed-01, closed-12
#            started with those standard descriptors closed: the title, the
#            first tune after a key, and the orderly exit on SIGTERM (SIGINT,
#            as Ctrl+C sends it, for closed-012)
#   reader-gone  the console read by `head -3`, which leaves after the start
#            lines: the device lines written into the closed pipe change
#            nothing, the second tune plays, SIGTERM ends it
#   built    the program where the build put it, started from a folder
#            without tunes: it plays the build's own; then SIGTERM
#   english  the reading of `reading` under RIX4_LANG=en: the English
#            console lines and the English screens
#   fullscreen  F11 and Alt+Enter on a display whose window manager grants
#            nothing (here none at all): on the title and on an article,
#            there and back, then a late answer that resizes the window;
#            the picture and the pointer follow the size the window has,
#            and the console lines are the same UTF-8 bytes in the C locale
# Exit 77 (skipped) when Xvfb, xdotool or xwd is missing.
# Set RIX4_E2E_KEEP=1 to keep the working directory.
#
# On a loaded machine the program may answer an event seconds late: every
# wait here is for what the program does (a picture, a console line, the
# audio output opened or let go), bounded by a generous deadline, and never
# a guess of how long that takes.

set -u
mode=${1:?mode} rix4=${2:?rix4} pages=${3:?rix4-pages} tool=${4:?e2e tool}

here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/outcome.sh"
for program in Xvfb xdotool xwd; do
  command -v "$program" >/dev/null 2>&1 || skip "$program is not installed"
done
[ -x "$rix4" ] || skip "$rix4 is not built"
rix4=$(realpath "$rix4") pages=$(realpath "$pages") tool=$(realpath "$tool")
. "$here/../support/x_display.sh"

work=$(mktemp -d -t rix4-e2e.XXXXXX) || exit 1
xvfb_pid="" rix4_pid=""

cleanup() {
  [ -n "$rix4_pid" ] && kill "$rix4_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  keep_or_remove_work "${RIX4_E2E_KEEP:-}"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

failure_details() {
  if [ -s "$work/stdout" ]; then echo "--- rix4 stdout"; cat "$work/stdout"; fi
  if [ -s "$work/stderr" ]; then echo "--- rix4 stderr"; said "$work/stderr"; fi
}

# --- reference pictures and tunes ----------------------------------------------

# The language comes from the environment; only the English reading sets it.
unset RIX4_LANG
language=()
if [ "$mode" = english ]; then
  export RIX4_LANG=en
  language=(--lang en)
fi

mkdir -p "$work/ref" "$work/run"
"$pages" "${language[@]}" "$work/ref" >/dev/null || fail "rix4-pages could not draw the reference pictures"
"$tool" contents-again "$work/ref/contents-again.png" || fail "the second contents picture could not be drawn"

# The build's own tunes when it has them, else two small ones of our own.
tunes=$work/run built=$rix4
if [ "$mode" = installed ]; then
  mkdir -p "$work/prefix/bin" "$work/prefix/share/rix4"
  cp "$rix4" "$work/prefix/bin/rix4"
  rix4=$work/prefix/bin/rix4 tunes=$work/prefix/share/rix4
fi
tunes_dir=$(dirname "$built")
if [ "$mode" = built ]; then
  [ -f "$tunes_dir/rix4_1.s3m" ] || skip "no tunes in the build directory"
elif [ -f "$tunes_dir/rix4_1.s3m" ] && [ -f "$tunes_dir/rix4_2.s3m" ]; then
  cp "$tunes_dir/rix4_1.s3m" "$tunes_dir/rix4_2.s3m" "$tunes/"
else
  "$tool" tunes "$tunes" || skip "no tunes in the build directory and none could be written"
fi

# --- a private display -----------------------------------------------------------

start_display 1920x1200
unset WAYLAND_DISPLAY PULVO
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/audio.raw"

# --- the program ------------------------------------------------------------------

touch "$work/stdout" "$work/stderr"
head_pid=""
case $mode in
  # Started as `rix4 x <&- >&- 2>&-` and the like: whatever the program opens
  # first would land on the closed descriptors.
  closed-012) (cd "$work/run" && exec "$rix4" x <&- >&- 2>&-) & ;;
  closed-01) (cd "$work/run" && exec "$rix4" x <&- >&-) 2>"$work/stderr" & ;;
  closed-12) (cd "$work/run" && exec "$rix4" x >&- 2>&-) & ;;
  reader-gone)
    mkfifo "$work/console"
    head -3 <"$work/console" >"$work/stdout" &
    head_pid=$!
    (cd "$work/run" && exec "$rix4" x) >"$work/console" 2>"$work/stderr" &
    ;;
  # A locale that names no character set changes no byte of the console.
  fullscreen) (cd "$work/run" && LC_ALL=C exec "$rix4") >"$work/stdout" 2>"$work/stderr" & ;;
  *) (cd "$work/run" && exec "$rix4") >"$work/stdout" 2>"$work/stderr" & ;;
esac
rix4_pid=$!

win=$(timeout 60 xdotool search --sync --onlyvisible --name '^RIX #4$' 2>/dev/null | head -1)
[ -n "$win" ] || fail "no window appeared"
eval "$(xdotool getwindowgeometry --shell "$win")"
# The largest whole scale that fits 1920 x 1200 with room for decorations.
scale=2
[ "$WIDTH" = $((640 * scale)) ] && [ "$HEIGHT" = $((480 * scale)) ] ||
  fail "the window is ${WIDTH}x${HEIGHT}, not 640 x 480 at scale $scale"
pass "window ${WIDTH}x${HEIGHT} (scale $scale)"

# Pointer helpers; x and y are picture coordinates, aimed at the middle of
# the scaled pixel, which lies (left, top) into the window where the window
# is larger than the picture. The root's corner is outside the centred window.
left=0 top=0
pointer_away() { xdotool mousemove 0 0; }
pointer_at() {
  xdotool mousemove --window "$win" $((left + $1 * scale + scale / 2)) $((top + $2 * scale + scale / 2))
}
click() { pointer_at "$1" "$2"; xdotool click 1; pointer_away; }
press_key() { pointer_at 320 240; xdotool key space; pointer_away; }

shot="$work/shot.xwd"
take_shot() { xwd -id "$win" -silent >"$shot" 2>/dev/null; }

# A deadline for what the program is waited for: far beyond what it takes
# even on a loaded machine, so that only a program that never does it fails.
patience=30

# Polls screenshots until one shows REF, and fails with the last one kept
# when none has by the deadline. A picture that stands still is no sign of
# failure: a loaded machine may keep the old one up for seconds.
expect_screen() {  # label ref.png
  local label=$1 ref=$2 deadline=$((SECONDS + patience))
  while :; do
    kill -0 "$rix4_pid" 2>/dev/null || fail "$label: the program ended"
    if take_shot && "$tool" compare "$shot" "$ref" "$scale" >"$work/compare.txt"; then
      pass "$label"
      return
    fi
    if [ "$SECONDS" -ge "$deadline" ]; then
      cp "$shot" "$work/failed-$label.xwd" 2>/dev/null
      fail "$label: $(cat "$work/compare.txt")"
    fi
    sleep 0.1
  done
}

# The picture stays REF, shot after shot, for a second: for what must not
# change it. A program that answers late on a loaded machine cannot fail it
# wrongly, only pass it once in vain.
expect_still() {  # label ref.png
  local label=$1 ref=$2
  for _ in $(seq 10); do
    kill -0 "$rix4_pid" 2>/dev/null || fail "$label: the program ended"
    take_shot && "$tool" compare "$shot" "$ref" "$scale" >"$work/compare.txt" || {
      cp "$shot" "$work/failed-$label.xwd" 2>/dev/null
      fail "$label: $(cat "$work/compare.txt")"
    }
    sleep 0.1
  done
  pass "$label"
}

# The window's size on the X server.
expect_geometry() {  # label width height
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" = "$2" ] && [ "$HEIGHT" = "$3" ] || fail "$1: the window is ${WIDTH}x${HEIGHT}, not $2 x $3"
  pass "$1: window ${WIDTH}x${HEIGHT}"
}

# The arrow over REF at picture point (X, Y), and only there: the picture
# differs from REF within the arrow's 11 x 17 pixels from that point, and is
# REF again once the pointer has left the window.
expect_arrow() {  # label ref.png x y
  local label=$1 ref=$2 x=$3 y=$4 deadline=$((SECONDS + patience)) x0 y0 x1 y1
  pointer_at "$x" "$y"
  while take_shot && "$tool" compare "$shot" "$ref" "$scale" >"$work/compare.txt"; do
    [ "$SECONDS" -ge "$deadline" ] && fail "$label: no arrow under the pointer"
    sleep 0.1
  done
  read -r x0 y0 x1 y1 < <(sed -n 's/.*within (\([0-9]*\),\([0-9]*\))-(\([0-9]*\),\([0-9]*\)).*/\1 \2 \3 \4/p' "$work/compare.txt")
  [ "${x0:-}" = "$x" ] && [ "${y0:-}" = "$y" ] && [ "${x1:-0}" -le $((x + 10)) ] && [ "${y1:-0}" -le $((y + 16)) ] ||
    fail "$label: the arrow is not where the pointer is: $(cat "$work/compare.txt")"
  pointer_away
  expect_screen "$label, pointer gone" "$ref"
  pass "$label: the arrow under the pointer"
}

# Console lines so far, checked against the expected ones in their order.
expect_console() {  # label line...
  local label=$1
  shift
  local expected
  expected=$(printf '%s\n' "$@")
  # Each line is written and flushed at once; a late one is waited for.
  local deadline=$((SECONDS + patience))
  while [ "$(cat "$work/stdout")" != "$expected" ] && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  [ "$(cat "$work/stdout")" = "$expected" ] ||
    fail "$label: console is
$(cat "$work/stdout")
--- expected
$expected"
  pass "$label: $# console lines"
}

audio_size() { stat -c %s "$work/audio.raw" 2>/dev/null || echo 0; }
# Whether the program holds the audio output open: SDL's disk driver keeps
# the file open exactly while the device is.
output_open() { [ -n "$rix4_pid" ] && ls -l "/proc/$rix4_pid/fd" 2>/dev/null | grep -qF "$work/audio.raw"; }
# The disk driver writes in real time while the device is open; a second of
# music is tens of kilobytes, and sound is not all zeros (a quiet stretch of
# a tune still leaves far more than one byte in twenty sounding). The tune
# that a click starts may start late: the second is counted from when the
# output is open and has played a few buffers (the detection probe's own
# open writes less than that).
expect_sound() {  # label
  local start total loud deadline=$((SECONDS + patience))
  until output_open && [ "$(audio_size)" -ge 16384 ]; do
    [ "$SECONDS" -ge "$deadline" ] && fail "$1: no audio output plays"
    sleep 0.1
  done
  start=$(audio_size)
  sleep 1
  # A device started again in that second begins the file anew.
  [ "$(audio_size)" -lt "$start" ] && start=0
  read -r total loud < <("$tool" pcm "$work/audio.raw" "$start")
  [ "$total" -ge 8000 ] || fail "$1: only $total bytes of audio in a second"
  [ $((loud * 20)) -gt "$total" ] || fail "$1: the audio is silent ($loud of $total bytes not zero)"
  pass "$1: sound ($total bytes a second, $loud not zero)"
}
# What stops the sound may come late after the click that asks for it: first
# the output is let go, then a whole second must add nothing to it.
expect_no_output() {  # label
  local start end deadline=$((SECONDS + patience))
  while output_open; do
    [ "$SECONDS" -ge "$deadline" ] && fail "$1: the audio output is still open"
    sleep 0.1
  done
  start=$(audio_size)
  sleep 1
  end=$(audio_size)
  [ "$start" = "$end" ] || fail "$1: the audio output is still running ($((end - start)) bytes in a second)"
  pass "$1: no audio output"
}

expect_exit() {  # label
  local deadline=$((SECONDS + patience))
  while kill -0 "$rix4_pid" 2>/dev/null && [ "$SECONDS" -lt "$deadline" ]; do
    sleep 0.1
  done
  kill -0 "$rix4_pid" 2>/dev/null && fail "$1: the program is still running"
  local code=0
  wait "$rix4_pid" || code=$?
  rix4_pid=""
  [ "$code" = 0 ] || fail "$1: exit code $code"
  if grep -qi 'error\|fatal' "$work/stderr"; then fail "$1: errors on stderr"; fi
  pass "$1: exit code 0"
}

mouse="■ Egérvezérlô detektálva" vga="■ VGA detektálva" blaster="■ SoundBlaster detektálva"
[ "$mode" = english ] && mouse="■ Mouse driver detected" vga="■ VGA detected" blaster="■ SoundBlaster detected"
next_page=(120 440) home=(190 440) music=(327 440) dos=(390 440) goldeneye=(380 299)

# --- the reading ------------------------------------------------------------------

pointer_away
expect_screen "title" "$work/ref/title.png"

case $mode in
  closed-*)
    # Nothing the program opened took the place of a closed descriptor: the
    # device line of the tune's start went nowhere, and the magazine runs on.
    press_key
    expect_screen "contents" "$work/ref/contents.png"
    expect_sound "first tune"
    sleep 1
    kill -0 "$rix4_pid" 2>/dev/null || fail "the program ended by itself"
    signal=TERM
    [ "$mode" = closed-012 ] && signal=INT
    kill -"$signal" "$rix4_pid"
    expect_exit "SIG$signal with descriptors ${mode#closed-} closed"
    expect_no_output "after SIG$signal"
    exit 0
    ;;
  fullscreen)
    # The window takes F11 and Alt+Enter for itself. With nothing to grant
    # full screen the window keeps its size, and so do the picture and the
    # pointer; the key is no key for the title's wait.
    xdotool key F11
    expect_still "title after F11" "$work/ref/title.png"
    expect_geometry "F11 on the title" $((640 * scale)) $((480 * scale))
    press_key
    expect_screen "contents after F11" "$work/ref/contents.png"
    click "${goldeneye[@]}"
    expect_screen "Goldeneye page 1 after F11" "$work/ref/article-36-01.png"
    expect_arrow "Goldeneye page 1 after F11" "$work/ref/article-36-01.png" 600 60
    # The second F11 leaves full screen: the window as before.
    xdotool key F11
    expect_still "Goldeneye page 1 after the second F11" "$work/ref/article-36-01.png"
    expect_geometry "the second F11" $((640 * scale)) $((480 * scale))
    click "${next_page[@]}"
    expect_screen "Goldeneye page 2 after the second F11" "$work/ref/article-36-02.png"
    # Alt+Enter asks again, and the window's size changes after the request,
    # as a window manager's late answer would change it: the picture and
    # the pointer follow the size the window then has, at scale 2 in the
    # middle of 1400 x 1000 with black around it.
    xdotool key alt+Return
    expect_still "Goldeneye page 2 after Alt+Enter" "$work/ref/article-36-02.png"
    xdotool windowsize "$win" 1400 1000
    left=60 top=20
    expect_screen "Goldeneye page 2 in a 1400 x 1000 window" "$work/ref/article-36-02.png"
    click "${next_page[@]}"
    expect_screen "Goldeneye page 3 in a 1400 x 1000 window" "$work/ref/article-36-03.png"
    xdotool key alt+Return
    expect_still "Goldeneye page 3 after the second Alt+Enter" "$work/ref/article-36-03.png"
    expect_geometry "the second Alt+Enter" 1400 1000
    click "${home[@]}"
    expect_screen "contents again" "$work/ref/contents-again.png"
    click "${dos[@]}"
    expect_exit "exit button"
    # The console's bytes as they are written, whatever the locale says:
    # UTF-8, "■" as E2 96 A0.
    {
      printf '\342\226\240 Eg\303\251rvez\303\251rl\303\264 detekt\303\241lva\n'
      printf '\342\226\240 VGA detekt\303\241lva\n'
      printf '\342\226\240 SoundBlaster detekt\303\241lva\n'
      printf '\342\226\240 SoundBlaster detekt\303\241lva\n'
    } >"$work/expected"
    cmp -s "$work/stdout" "$work/expected" ||
      fail "the console's bytes:
$(od -An -c "$work/stdout")
--- expected
$(od -An -c "$work/expected")"
    pass "the console lines in UTF-8 under LC_ALL=C"
    exit 0
    ;;
  reader-gone)
    for _ in $(seq 100); do
      kill -0 "$head_pid" 2>/dev/null || break
      sleep 0.1
    done
    kill -0 "$head_pid" 2>/dev/null && fail "head did not leave after three lines"
    expect_console "the three lines head read" "$mouse" "$vga" "$blaster"
    # Each start of a tune writes its device line to the closed pipe.
    press_key
    expect_screen "contents after the reader left" "$work/ref/contents.png"
    expect_sound "first tune"
    click "${music[@]}"
    expect_screen "music settings" "$work/ref/music.png"
    click 300 221
    expect_screen "music settings after choice 2" "$work/ref/music.png"
    expect_sound "second tune"
    kill -TERM "$rix4_pid"
    expect_exit "SIGTERM after the reader left"
    exit 0
    ;;
esac

# The trial start of the sound system has come and gone.
expect_console "start" "$mouse" "$vga" "$blaster"
expect_no_output "title"
# The title never shows the arrow, not even under the pointer.
pointer_at 320 240
sleep 0.3
expect_screen "title under the pointer" "$work/ref/title.png"
pointer_away

press_key
expect_screen "contents" "$work/ref/contents.png"
expect_console "first tune" "$mouse" "$vga" "$blaster" "$blaster"
expect_sound "first tune"
# The output file starts anew with every start of the device: this is the
# first second of the first tune.
head -c 176400 "$work/audio.raw" >"$work/first-tune.raw"

if [ "$mode" = installed ] || [ "$mode" = built ]; then
  # SIGTERM reaches a page that sleeps with no timer: the orderly exit.
  sleep 0.5
  kill -TERM "$rix4_pid"
  expect_exit "SIGTERM on a waiting page"
  expect_no_output "after SIGTERM"
  exit 0
fi

# The arrow is drawn over the picture while the pointer is over the window,
# and only there.
expect_arrow "contents" "$work/ref/contents.png" 600 60

click "${goldeneye[@]}"
expect_screen "Goldeneye page 1" "$work/ref/article-36-01.png"

if [ "$mode" = close ]; then
  click "${next_page[@]}"
  expect_screen "Goldeneye page 2" "$work/ref/article-36-02.png"
  expect_sound "music while reading"
  # The music stops before the window goes.
  "$tool" close "$win" "$work/audio.raw" >"$work/close.txt"
  case $? in
    0) pass "the sound stopped before the window closed" ;;
    3) skip "cannot send the close request (built without X11)" ;;
    *) fail "window closed: $(cat "$work/close.txt")" ;;
  esac
  expect_exit "window closed"
  expect_console "window closed" "$mouse" "$vga" "$blaster" "$blaster"
  expect_no_output "after closing"
  exit 0
fi

click "${next_page[@]}"
expect_screen "Goldeneye page 2" "$work/ref/article-36-02.png"
click "${next_page[@]}"
expect_screen "Goldeneye page 3" "$work/ref/article-36-03.png"
click "${home[@]}"
expect_screen "contents again" "$work/ref/contents-again.png"

click "${music[@]}"
expect_screen "music settings" "$work/ref/music.png"
expect_sound "first tune on the music screen"

# Choice 2: the first tune stops, the sound system starts again (another
# device line) and the second tune plays; the screen looks the same.
click 300 221
expect_console "second tune" "$mouse" "$vga" "$blaster" "$blaster" "$blaster"
expect_screen "music settings after choice 2" "$work/ref/music.png"
expect_sound "second tune"
cmp -s "$work/first-tune.raw" <(head -c "$(stat -c %s "$work/first-tune.raw")" "$work/audio.raw") &&
  fail "choice 2 plays the first tune again"
pass "the second tune is another tune"

# Choice 3: silence, and no device start.
click 300 234
expect_screen "music settings after choice 3" "$work/ref/music.png"
expect_no_output "no music"

click "${home[@]}"
expect_screen "contents after the music screen" "$work/ref/contents-again.png"
expect_no_output "still no music"

click "${dos[@]}"
expect_exit "exit button"
expect_console "at the end" "$mouse" "$vga" "$blaster" "$blaster" "$blaster"
exit 0
