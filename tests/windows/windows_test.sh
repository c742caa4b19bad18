#!/usr/bin/env bash
# The Windows edition as a reader gets it, run under Wine on a private Xvfb
# display in a fresh Wine prefix, with SDL's disk audio driver:
#
#   - the zip unpacked into a folder whose path has a space and an accented
#     letter; the title, the contents and the pages of an article in the
#     window equal the rix4-pages pictures pixel for pixel (by palette
#     colour); a key opens the contents and the first tune is heard; a
#     click opens an entry, the arrows turn pages, the house goes back, the
#     DOS button ends the program with exit code 0; and the console lines
#     are the native program's, byte for byte, on the same reading;
#   - started from another folder, which has only a folder under the first
#     tune's name, it finds its tunes beside itself, and Ctrl+C ends it in
#     order, with exit code 0;
#   - without its tunes it ends with "Error: File does not exist", as the
#     native program does, byte for byte;
#   - rix4.exe carries the icon, every size of it equal to the desktop's
#     icons;
#   - the installer installs silently (/S) into Program Files with a
#     Start-menu entry; the program starts from that entry; the uninstaller
#     leaves nothing behind, neither files nor registry keys.
#
# usage: windows_test.sh WINDOWS_BUILD NATIVE_BUILD
#   WINDOWS_BUILD  where windows.sh built the edition (build-windows/exe)
#   NATIVE_BUILD   a native build with the tests (build): rix4, rix4-pages,
#                  the end-to-end helper and the icons
# Exit 77 (skipped) when Wine, Xvfb, xdotool or xwd is missing.
# Set RIX4_WINDOWS_KEEP=1 to keep the working directory.

set -u
win_build=$(realpath "${1:?usage: windows_test.sh WINDOWS_BUILD NATIVE_BUILD}")
native_build=$(realpath "${2:?usage: windows_test.sh WINDOWS_BUILD NATIVE_BUILD}")
here=$(cd "$(dirname "$0")" && pwd)
. "$here/../support/outcome.sh"
. "$here/../support/x_display.sh"

for program in Xvfb xdotool xwd; do
  command -v "$program" >/dev/null 2>&1 || skip "$program is not installed"
done
# Debian's 64-bit Wine keeps its loader off the path.
wine=/usr/lib/wine/wine64 wineserver=/usr/lib/wine/wineserver64
[ -x "$wine" ] && [ -x "$wineserver" ] || skip "Wine (Debian package wine64) is not installed"

rix4=$native_build/rix4 pages=$native_build/rix4-pages tool=$native_build/tests/e2e/rix4_e2e_tool
for file in "$rix4" "$pages" "$tool"; do [ -x "$file" ] || { echo "FAIL: $file is not built"; exit 1; }; done
zip=$(ls "$win_build"/rix4-*-windows-x64.zip 2>/dev/null | head -1)
setup=${zip%.zip}-setup.exe
[ -f "$zip" ] && [ -f "$setup" ] || { echo "FAIL: no zip and installer in $win_build"; exit 1; }
edition=$(basename "$zip" .zip)

work=$(mktemp -d -t rix4-windows.XXXXXX) || exit 1
xvfb_pid="" program_pid=""

cleanup() {
  [ -n "$program_pid" ] && kill "$program_pid" 2>/dev/null
  # Only the prefix of this run: never a server of the user's own Wine.
  [ "${WINEPREFIX:-}" = "$work/prefix" ] && "$wineserver" -k 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  keep_or_remove_work "${RIX4_WINDOWS_KEEP:-}"
}
trap cleanup EXIT
trap 'exit 130' INT TERM


# --- reference pictures, a display, a fresh Wine prefix ------------------------------

mkdir -p "$work/ref"
"$pages" "$work/ref" >/dev/null || fail "rix4-pages could not draw the reference pictures"
"$tool" contents-again "$work/ref/contents-again.png" || fail "the second contents picture could not be drawn"

# 1024 x 768 holds the window only at scale 1: 640 x 480.
start_display 1024x768
unset WAYLAND_DISPLAY PULVO
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
# No Mono or Gecko to install (nothing could be downloaded, and the program
# needs neither), and no menu entries on this machine's desktop for the
# Start-menu entry that the installer makes inside the prefix.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export SDL_AUDIODRIVER=disk
started=$SECONDS
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot -i: $(tail -3 "$work/wineboot.log")"
"$wineserver" -w
pass "a fresh Wine prefix in $((SECONDS - started)) s"

# The prefix's C: drive, and a Unix path as Windows names it (Z: is /).
drive_c=$WINEPREFIX/drive_c
windows_path() { local p=${1//\//\\}; echo "Z:$p"; }

# --- driving one run of the program ----------------------------------------------------

win="" label=""
pointer_away() { xdotool mousemove 0 0; }
# The pointer comes back by way of a pixel beside the target. Windows sends
# no move for a return to the very pixel where it last saw the pointer in
# the window, and SDL, which put the pointer at the window's edge when it
# left, would take the click to be there; a hand on a mouse cannot jump.
click() {
  xdotool mousemove --window "$win" $(($1 + 1)) "$2" mousemove --window "$win" "$1" "$2" click 1
  pointer_away
}

# start LABEL DIR COMMAND...: starts the program in DIR; its console lines go
# to $work/LABEL.out, its sound to $work/LABEL.raw.
start() {
  label=$1
  local dir=$2
  shift 2
  rm -f "$work/$label.raw"
  if [ "$1" = "$wine" ]; then
    export SDL_DISKAUDIOFILE="$(windows_path "$work/$label.raw")"
    unset SDL_VIDEODRIVER
  else
    export SDL_DISKAUDIOFILE="$work/$label.raw" SDL_VIDEODRIVER=x11
  fi
  (cd "$dir" && exec "$@") >"$work/$label.out" 2>"$work/$label.err" &
  program_pid=$!
  find_window
}

find_window() {
  win=$(timeout 30 xdotool search --sync --onlyvisible --name '^RIX #4$' 2>/dev/null | head -1)
  [ -n "$win" ] || fail "$label: no window appeared: $(said "$work/$label.err")"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "$label: the window is ${WIDTH}x${HEIGHT}, not 640 x 480"
  # The keyboard goes to the new window, as a window manager would see to;
  # the display has none, and the last program's window took the focus
  # along when it closed.
  xdotool windowfocus "$win" 2>/dev/null
  pointer_away
}

expect_screen() {  # what ref.png
  local shot="$work/shot.xwd"
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || fail "$label, $1: the program ended: $(said "$work/$label.err")"
    xwd -id "$win" -silent >"$shot" 2>/dev/null && "$tool" compare "$shot" "$2" 1 >"$work/compare.txt" && {
      pass "$label: $1, pixel for pixel"
      return
    }
    sleep 0.1
  done
  cp "$shot" "$work/failed-$label.xwd" 2>/dev/null
  fail "$label, $1: $(cat "$work/compare.txt")"
}

# The disk driver writes in real time while the device is open; a second
# of music is tens of kilobytes, and far more than one byte in twenty sounds.
expect_tune() {
  local total=0 loud=0
  for _ in $(seq 50); do
    read -r total loud < <("$tool" pcm "$work/$label.raw" 0)
    [ "$total" -ge 88200 ] && break
    sleep 0.1
  done
  [ "$total" -ge 88200 ] || fail "$label: no tune plays ($total bytes of audio)"
  [ $((loud * 20)) -gt "$total" ] || fail "$label: the tune is silent ($loud of $total bytes not zero)"
  pass "$label: the first tune is heard"
}

expect_exit() {  # code
  for _ in $(seq 100); do
    kill -0 "$program_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$program_pid" 2>/dev/null && fail "$label: the program is still running"
  local code=0
  wait "$program_pid" || code=$?
  program_pid=""
  [ "$code" = "$1" ] || fail "$label: exit code $code, not $1: $(said "$work/$label.err")"
  pass "$label: exit code $1"
}

goldeneye=(380 299) previous=(50 440) next=(120 440) home=(190 440) dos=(390 440)

# The title, then a key, which starts the first tune.
past_title() {
  expect_screen title "$work/ref/title.png"
  xdotool mousemove --window "$win" 320 240 key space
  pointer_away
}
to_first_tune() {
  past_title
  expect_screen contents "$work/ref/contents.png"
  expect_tune
}

# reading LABEL DIR COMMAND...: title, contents with the first tune, an
# article's pages forth and back, home, the DOS button.
reading() {
  start "$@"
  to_first_tune
  click "${goldeneye[@]}"
  expect_screen "Goldeneye, page 1" "$work/ref/article-36-01.png"
  click "${next[@]}"
  expect_screen "page 2" "$work/ref/article-36-02.png"
  click "${next[@]}"
  expect_screen "page 3" "$work/ref/article-36-03.png"
  click "${previous[@]}"
  expect_screen "back to page 2" "$work/ref/article-36-02.png"
  click "${home[@]}"
  expect_screen "contents again" "$work/ref/contents-again.png"
  click "${dos[@]}"
  expect_exit 0
}

same_console() {  # native windows
  cmp -s "$work/$1.out" "$work/$2.out" ||
    fail "$2: the console lines differ from the native program's:
$(diff <(od -c "$work/$1.out") <(od -c "$work/$2.out"))"
  pass "$2: the console lines are the native program's, byte for byte ($(wc -l <"$work/$2.out") lines)"
}

# --- the zip, unpacked into a folder with a space and an accented letter ----------------

folder="$work/Olvasó sarok"
mkdir -p "$folder" && (cd "$folder" && cmake -E tar xf "$zip") || fail "the zip cannot be unpacked"
unpacked=$folder/$edition
for file in rix4.exe rix4_1.s3m rix4_2.s3m README.txt LICENSE.txt licences/SDL2.txt licences/libxmp.txt; do
  [ -f "$unpacked/$file" ] || fail "the zip has no $file"
done
pass "the zip holds the program, its tunes, README.txt and the licences"

mkdir -p "$work/native"
cp "$native_build/rix4_1.s3m" "$native_build/rix4_2.s3m" "$work/native/"
reading native "$work/native" "$rix4"
reading zip "$unpacked" "$wine" "$unpacked/rix4.exe"
same_console native zip

# --- started from another folder -------------------------------------------------------------

# A folder under the tune's name, in another case, is no tune: it is passed
# over for the one beside the program.
mkdir -p "$work/elsewhere/RIX4_1.S3M"
start elsewhere "$work/elsewhere" "$wine" "$unpacked/rix4.exe"
to_first_tune
# Ctrl+C, as Wine hands it to a console program: the orderly exit, where
# Windows' own handling would end the process with STATUS_CONTROL_C_EXIT.
sleep 0.5
kill -INT "$program_pid"
expect_exit 0

# --- without the tunes -------------------------------------------------------------------

# The program alone, with no tune in the current folder or beside it. The
# native one, alone in a bin/ folder, has no data folder beside it either.
mkdir -p "$work/alone/bin" "$work/alone/windows" "$work/alone/here"
cp "$rix4" "$work/alone/bin/" && cp "$unpacked/rix4.exe" "$work/alone/windows/"
alone() {  # LABEL COMMAND...
  start "$1" "$work/alone/here" "${@:2}"
  past_title
  expect_exit 0
}
alone native-alone "$work/alone/bin/rix4"
alone zip-alone "$wine" "$work/alone/windows/rix4.exe"
[ "$(tail -1 "$work/zip-alone.out")" = "Error: File does not exist" ] ||
  fail "zip-alone: the last line is not \"Error: File does not exist\": $(cat "$work/zip-alone.out")"
same_console native-alone zip-alone

# --- the icon --------------------------------------------------------------------------------

sizes=$("$tool" icon "$win_build/windows/rix4.ico" "$unpacked/rix4.exe" "$native_build/generated/icons") ||
  fail "the icon: $sizes"
pass "rix4.exe carries the icon at $sizes pixels, as the desktop's icons"

# --- the installer ---------------------------------------------------------------------------

# What the prefix holds, files and registry keys: before the installer runs
# and after the uninstaller. Two things are the system's, not the
# installer's, and are not counted: NSIS runs its uninstaller from a copy in
# the user's temporary folder, which Windows deletes at the next restart;
# and the console window that the Start-menu entry opens keeps its settings
# under HKEY_CURRENT_USER\Console.
"$wineserver" -w
snapshot() {  # out
  (cd "$drive_c" && find . | grep -v '/Temp/~nsu[0-9]*\.tmp' | LC_ALL=C sort) >"$1.files"
  # Key names without the time stamps Wine writes beside them.
  sed -n 's/^\(\[[^]]*\]\).*/\1/p' "$WINEPREFIX/system.reg" "$WINEPREFIX/user.reg" |
    grep -v '^\[Console[]\\]' | LC_ALL=C sort >"$1.keys"
}
snapshot "$work/before"

"$wine" "$setup" /S >"$work/setup.log" 2>&1 || fail "the installer failed: $(tail -3 "$work/setup.log")"
"$wineserver" -w
installed="$drive_c/Program Files/RIX #4"
for file in rix4.exe rix4_1.s3m rix4_2.s3m README.txt LICENSE.txt licences/SDL2.txt uninstall.exe; do
  [ -f "$installed/$file" ] || fail "the installer did not install $file"
done
shortcut='C:\ProgramData\Microsoft\Windows\Start Menu\Programs\RIX #4.lnk'
[ -f "$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/RIX #4.lnk" ] ||
  fail "the installer made no Start-menu entry"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\rix4'
"$wine" reg query "$uninstall_key" >"$work/key.txt" 2>&1 || fail "no uninstall entry: $(cat "$work/key.txt")"
grep -q 'DisplayName.*RIX #4' "$work/key.txt" || fail "the uninstall entry has no name: $(cat "$work/key.txt")"
pass "installed silently into Program Files, with a Start-menu entry and an uninstall entry"

# The Start-menu entry, as a click on it starts it: the shell starts the
# program and returns, so the program is followed by its window's process.
label=installed
export SDL_DISKAUDIOFILE="$(windows_path "$work/$label.raw")"
"$wine" start "$shortcut" >"$work/$label.err" 2>&1 || fail "$label: the Start-menu entry does not start"
find_window
program_pid=$(xdotool getwindowpid "$win")
[ "$(readlink "/proc/$program_pid/cwd")" = "$installed" ] ||
  fail "$label: started in $(readlink "/proc/$program_pid/cwd"), not in its own folder"
to_first_tune
click "${dos[@]}"
for _ in $(seq 100); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$program_pid" 2>/dev/null && fail "$label: the program is still running after the DOS button"
program_pid=""
pass "$label: started from the Start menu in its own folder, ended by the DOS button"

"$wine" "C:\\Program Files\\RIX #4\\uninstall.exe" /S >"$work/uninstall.log" 2>&1 ||
  fail "the uninstaller failed: $(tail -3 "$work/uninstall.log")"
# The uninstaller goes on in its copy; the server knows when it is done.
"$wineserver" -w
snapshot "$work/after"
diff "$work/before.files" "$work/after.files" >"$work/files.diff" ||
  fail "the uninstaller left files behind or took others: $(cat "$work/files.diff")"
diff "$work/before.keys" "$work/after.keys" >"$work/keys.diff" ||
  fail "the uninstaller left registry keys behind or took others: $(cat "$work/keys.diff")"
pass "the uninstaller leaves nothing behind: $(wc -l <"$work/before.files") files and $(wc -l <"$work/before.keys") keys as before"
exit 0
