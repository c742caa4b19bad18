#!/usr/bin/env bash
# The Debian package as a reader gets it. The package's files are checked
# (lintian, desktop-file-validate, appstreamcli, man), then the package is
# installed into a fresh Debian root with apt-get, which also proves its
# dependency list, and the menu entry's command is started there from the
# reader's home folder under Xvfb, with SDL's disk audio driver. The run must
# show the title in a 640 x 480 window, play the first tune, end with exit
# code 0 at the DOS button, and look for its tunes nowhere but in the current
# directory and the data folder (strace). The same run is made once more from
# the package unpacked under another prefix, which shows that the program
# finds its data folder from its own place.
#
# usage: package_test.sh DEB [E2E_TOOL]
#   E2E_TOOL  the end-to-end tests' helper (build/tests/e2e/rix4_e2e_tool); with it
#             the title is compared pixel for pixel and the sound measured
# Exit 77 (skipped) when Xvfb, xdotool, xwd, lintian or the validators are
# missing. A Debian root needs root, debootstrap, chroot and the network;
# without them that run is skipped, saying why, and the unpacked run is made.
# The pristine root is cached as a tarball in ${XDG_CACHE_HOME:-~/.cache}/rix4/.
# Set RIX4_PACKAGE_KEEP=1 to keep the working directory.

set -u
deb=${1:?usage: package_test.sh DEB [E2E_TOOL]}
tool=${2:-}
here=$(cd "$(dirname "$0")" && pwd)
title_png="$here/../golden/title.png"
. "$here/../support/outcome.sh"
. "$here/../support/x_display.sh"
. "$here/../support/debian_root.sh"

for program in Xvfb xdotool xwd lintian desktop-file-validate appstreamcli man dpkg-deb; do
  command -v "$program" >/dev/null 2>&1 || skip "$program is not installed"
done
[ -f "$deb" ] || { echo "FAIL: no package $deb"; exit 1; }
deb=$(realpath "$deb")
if [ -n "$tool" ]; then tool=$(realpath "$tool"); fi

work=$(mktemp -d -t rix4-package.XXXXXX) || exit 1
xvfb_pid="" rix4_pid="" root=""

cleanup() {
  [ -n "$rix4_pid" ] && kill "$rix4_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [ -n "$root" ] && mountpoint -q "$root/proc" 2>/dev/null; then umount "$root/proc"; fi
  keep_or_remove_work "${RIX4_PACKAGE_KEEP:-}"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# --- the package's files -----------------------------------------------------------

tree="$work/unpacked"
dpkg-deb -x "$deb" "$tree" || fail "the package cannot be unpacked"

lintian --fail-on error "$deb" 2>&1 | grep -v "running with root privileges" >"$work/lintian.txt"
lintian_status=${PIPESTATUS[0]}
sed 's/^/  lintian: /' "$work/lintian.txt"
[ "$lintian_status" = 0 ] && ! grep -q '^E:' "$work/lintian.txt" || fail "lintian reports errors"
pass "lintian: no errors ($(grep -c '^W:' "$work/lintian.txt") warnings)"

desktop=$(ls "$tree"/usr/share/applications/*.desktop 2>/dev/null | head -1)
[ -n "$desktop" ] || fail "no desktop entry in the package"
desktop-file-validate "$desktop" || fail "desktop-file-validate: $(basename "$desktop")"
pass "desktop-file-validate $(basename "$desktop")"
metainfo=$(ls "$tree"/usr/share/metainfo/*.metainfo.xml 2>/dev/null | head -1)
[ -n "$metainfo" ] || fail "no AppStream metainfo in the package"
appstreamcli validate --no-net "$metainfo" >"$work/appstream.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$work/appstream.txt")"
pass "appstreamcli validate $(basename "$metainfo")"
grep -q "<launchable type=\"desktop-id\">$(basename "$desktop")</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $(basename "$desktop")"

manpage="$tree/usr/share/man/man6/rix4.6.gz"
[ -f "$manpage" ] || fail "no manual page rix4(6)"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$manpage" >"$work/man.txt" 2>"$work/man.err"
[ -s "$work/man.txt" ] && [ ! -s "$work/man.err" ] || fail "man -l rix4.6.gz: $(cat "$work/man.err")"
for section in OPTIONS ENVIRONMENT FILES "EXIT STATUS"; do
  grep -q "^$section" "$work/man.txt" || fail "the manual page has no $section section"
done
grep -q PULVO "$work/man.txt" || fail "the manual page does not name PULVO"
pass "man -l rix4.6.gz renders without warnings"

png_size() {  # the width and height in a PNG's header
  od -An -tu1 -j16 -N8 "$1" | awk '{print $1*16777216+$2*65536+$3*256+$4 "x" $5*16777216+$6*65536+$7*256+$8}'
}
for size in 16 22 24 32 48 64 128 256; do
  icon="$tree/usr/share/icons/hicolor/${size}x${size}/apps/rix4.png"
  [ -f "$icon" ] || fail "no ${size}x${size} icon"
  [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon is $(png_size "$icon")"
  # Colour type 3: indexed, in the program's palette.
  [ "$(od -An -tu1 -j25 -N1 "$icon" | tr -d ' ')" = 3 ] || fail "the ${size}x${size} icon is not an indexed picture"
done
grep -q '^Icon=rix4$' "$desktop" || fail "the desktop entry does not name the icon rix4"
pass "icons 16 to 256 pixels"
for doc in copyright changelog.gz README.md KEPT-AND-CHANGED.md; do
  [ -f "$tree/usr/share/doc/rix4/$doc" ] || fail "no /usr/share/doc/rix4/$doc"
done
grep -q 'Hershey' "$tree/usr/share/doc/rix4/copyright" && grep -q 'Schiffler' "$tree/usr/share/doc/rix4/copyright" ||
  fail "the copyright file does not name the Hershey data and the CP437 font"

# The desktop entry's command, field codes dropped.
exec_line=$(sed -n 's/^Exec=//p' "$desktop" | head -1 | sed 's/ *%[fFuUdDnNickvm]//g')
[ -n "$exec_line" ] || fail "the desktop entry has no Exec line"

# --- a private display ---------------------------------------------------------------

# 1024 x 768 holds the window only at scale 1: 640 x 480. A client in the
# Debian root reaches the server through its abstract socket, which a chroot
# shares with the host.
start_display 1024x768

trace_works=0
if command -v strace >/dev/null 2>&1 && strace -f -o /dev/null true 2>/dev/null; then trace_works=1; fi

# --- one reading: start, title, first tune, the DOS button ------------------------

# reading LABEL HOST_AUDIO_FILE DATA_DIR HOME COMMAND...
#   DATA_DIR and HOME as the program sees them; COMMAND starts the program.
reading() {
  local label=$1 audio=$2 data_dir=$3 home=$4
  shift 4
  local log="$work/$label.strace" out="$work/$label.out"
  rm -f "$audio"
  if [ "$trace_works" = 1 ]; then
    strace -f -qq -y -e trace=%file -o "$log" "$@" >"$out" 2>&1 &
  else
    "$@" >"$out" 2>&1 &
  fi
  rix4_pid=$!

  local win
  win=$(timeout 30 xdotool search --sync --onlyvisible --name '^RIX #4$' 2>/dev/null | head -1)
  [ -n "$win" ] || fail "$label: no window appeared: $(said "$out")"
  eval "$(xdotool getwindowgeometry --shell "$win")"
  [ "$WIDTH" = 640 ] && [ "$HEIGHT" = 480 ] || fail "$label: the window is ${WIDTH}x${HEIGHT}, not 640 x 480"
  pass "$label: window 640 x 480"

  xdotool mousemove 0 0
  if [ -n "$tool" ]; then
    local shot="$work/$label-title.xwd" n
    for n in $(seq 50); do
      xwd -id "$win" -silent >"$shot" 2>/dev/null && "$tool" compare "$shot" "$title_png" 1 >"$work/compare.txt" && break
      sleep 0.1
    done
    [ "$n" -lt 50 ] || fail "$label: the title is not shown: $(cat "$work/compare.txt")"
    pass "$label: the title, pixel for pixel"
  fi

  # A key leaves the title and starts the first tune.
  xdotool mousemove --window "$win" 320 240 key space mousemove 0 0
  local size=0
  for _ in $(seq 50); do
    size=$(stat -c %s "$audio" 2>/dev/null || echo 0)
    [ "$size" -ge 176400 ] && break
    sleep 0.1
  done
  [ "$size" -ge 176400 ] || fail "$label: no tune plays ($size bytes of audio): $(said "$out")"
  if [ -n "$tool" ]; then
    local total loud
    read -r total loud < <("$tool" pcm "$audio" 0)
    [ $((loud * 20)) -gt "$total" ] || fail "$label: the audio is silent ($loud of $total bytes not zero)"
  else
    [ -n "$(head -c 176400 "$audio" | tr -d '\0' | head -c 1)" ] || fail "$label: the audio is silent"
  fi
  pass "$label: the first tune plays"

  # The DOS button of the bottom bar ends the program.
  xdotool mousemove --window "$win" 390 440 click 1 mousemove 0 0
  for _ in $(seq 100); do
    kill -0 "$rix4_pid" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$rix4_pid" 2>/dev/null && fail "$label: the program is still running after the DOS button"
  local code=0
  wait "$rix4_pid" || code=$?
  rix4_pid=""
  [ "$code" = 0 ] || fail "$label: exit code $code: $(said "$out")"
  pass "$label: the DOS button ends it with exit code 0"

  if [ "$trace_works" = 0 ]; then
    echo "note: $label: strace cannot trace here; where the tunes were looked for is not checked"
    return
  fi
  # Every file operation of the program, from its start on, on a tune or the
  # data folder. strace -y shows the folder a relative name is taken in (the
  # current one for AT_FDCWD), as the host sees it: the root's prefix goes.
  awk '/^[0-9]+ +execve\("[^"]*\/rix4", .* = 0$/ { started = 1; next } started' "$log" >"$work/$label.program"
  local line dir name path bad="" seen=0
  local re_at='^[0-9]+ +[a-z0-9_]+\(([A-Z_]+|[0-9]+)<([^>]*)>, "([^"]*)"' re_path='^[0-9]+ +[a-z0-9_]+\("([^"]*)"'
  while IFS= read -r line; do
    if [[ $line =~ $re_at ]]; then
      dir=${BASH_REMATCH[2]} name=${BASH_REMATCH[3]}
      [ -n "$root" ] && dir=${dir#"$root"}
      case $name in /*) path=$name ;; *) path=$dir/$name ;; esac
    elif [[ $line =~ $re_path ]]; then
      path=${BASH_REMATCH[1]}
      [[ $path == /* ]] || continue  # a plain relative name: not decorated, so not a look-up of ours
    else
      continue
    fi
    path=$(realpath -m -s "$path")
    case ${path,,} in
      *s3m* | "${data_dir,,}" | "${data_dir,,}"/*) ;;
      *) continue ;;
    esac
    case ${path,,} in "${data_dir,,}/rix4_1.s3m") seen=1 ;; esac
    case $path in
      "$data_dir" | "$home") ;;
      *) [ "${path%/*}" = "$data_dir" ] || [ "${path%/*}" = "$home" ] || bad+="  $path   ($line)"$'\n' ;;
    esac
  done < <(grep -E '^[0-9]+ +[a-z0-9_]+\(' "$work/$label.program" | grep -v ' execve(')
  [ -z "$bad" ] || fail "$label: looked for its tunes elsewhere:
$bad"
  [ "$seen" = 1 ] || fail "$label: strace saw no look-up of rix4_1.s3m in $data_dir"
  pass "$label: tunes looked for only in the current directory and $data_dir"
}

status_line=""

# --- in a fresh Debian root ---------------------------------------------------------------

make_root() {
  root="$work/root"
  unpack_debian_root "$root" "$work" || return 1
  mount -t proc proc "$root/proc" 2>/dev/null
  chroot "$root" true 2>/dev/null || { echo "chroot is not allowed here"; return 1; }
}

if make_root >"$work/root.log" 2>&1; then
  cat "$work/root.log"
  cp "$deb" "$root/tmp/"
  if ! chroot "$root" apt-get update -qq >"$work/apt.log" 2>&1 ||
     ! chroot "$root" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
       "/tmp/$(basename "$deb")" >>"$work/apt.log" 2>&1; then
    fail "apt-get install ./$(basename "$deb") in a fresh root: $(tail -5 "$work/apt.log")"
  fi
  pass "apt-get install ./$(basename "$deb") in a fresh Debian root: $(grep -o '[0-9]* newly installed' "$work/apt.log")"
  chroot "$root" useradd -m -s /bin/sh reader || fail "cannot add a user in the root"
  home=/home/reader
  reading debian "$root/tmp/rix4-audio.raw" /usr/share/rix4 "$home" \
    chroot --userspec=reader:reader "$root" /usr/bin/env -i HOME="$home" PATH=/usr/local/bin:/usr/bin:/bin \
    DISPLAY="$DISPLAY" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/rix4-audio.raw \
    /bin/sh -c "cd \"\$HOME\" && exec $exec_line"
else
  status_line="SKIP (Debian root): $(tail -1 "$work/root.log")"
  echo "$status_line"
fi

# --- unpacked under another prefix --------------------------------------------------

prefix="$work/elsewhere/prefix"
mkdir -p "$work/elsewhere" "$work/home" && mv "$tree/usr" "$prefix" || fail "cannot move the unpacked package"
reading moved "$work/audio.raw" "$prefix/share/rix4" "$work/home" \
  env -u PULVO HOME="$work/home" PATH="$prefix/bin:$PATH" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$work/audio.raw" /bin/sh -c "cd \"\$HOME\" && exec $exec_line"

[ -z "$status_line" ] || echo "$status_line"
exit 0
