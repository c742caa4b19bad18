#!/usr/bin/env bash
# rix4-pages --site on a folder that is not empty: what it finds there of the
# user's (files, links, links out of the folder), of an earlier site (pages
# that have gone, a link put in place of one of its files), and a run that
# fails part way (a broken second tune, a full disk). Each case starts the
# real rix4-pages on two small tunes and looks at the exit code, the lines on
# stderr and every file in and around the folder.
#
# usage: site_writer_test.sh RIX4_PAGES E2E_TOOL CASE
# Exit 77 (skipped) for full-disk where no small file system can be mounted.

set -u
pages=$(realpath "${1:?rix4-pages}") tool=$(realpath "${2:?e2e tool}") case=${3:?case}
work=$(mktemp -d -t rix4-site-writer.XXXXXX) || exit 1
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $case: $*"
  [ -s "$work/stderr" ] && { echo "--- stderr"; cat "$work/stderr"; }
  exit 1
}
pass() { echo "ok: $case: $*"; }

mkdir -p "$work/run" "$work/outside"
cd "$work/run" || exit 1
"$tool" tunes . || fail "could not write the small tunes"
site=$work/run/site

# write_site [EXPECTED_CODE]: runs rix4-pages --site site; stderr in $work/stderr.
write_site() {
  local code=0
  "$pages" --site "$site" >/dev/null 2>"$work/stderr" || code=$?
  [ "$code" = "${1:-0}" ] || fail "exit code $code, not ${1:-0}"
}
# Every file, link and folder under a place, with the contents of each file
# and the target of each link: equal listings mean nothing changed.
listing() { (cd "$1" && find . -printf '%y %p %l\n' | sort && find . -type f -print0 | sort -z | xargs -0r md5sum); }
said_once() {  # said_once TEXT: stderr is one line, and it says TEXT
  [ "$(wc -l <"$work/stderr")" = 1 ] || fail "not one line on stderr"
  grep -qF -- "$1" "$work/stderr" || fail "stderr does not say \"$1\""
}
no_staging_left() {
  [ -z "$(find "$site" -maxdepth 1 -name '.rix4-pages-new-*')" ] || fail "the folder it built the new site in is left"
}
a_whole_site() {
  [ -f "$site/index.html" ] && [ -f "$site/img/article-41-01.png" ] && [ -f "$site/music/rix4_2.opus" ] ||
    fail "the site is not all there"
  no_staging_left
}

echo "outside the site" >"$work/outside/target.txt"
touch "$work/outside/article-05-09.png"
outside_before=$(listing "$work/outside")
outside_untouched() {
  [ "$(listing "$work/outside")" = "$outside_before" ] || fail "something outside the folder changed"
}

case $case in
  user-files)
    # Files of the user, some named like the site's pages, and a link.
    mkdir -p "$site/img"
    echo "my notes" >"$site/notes.txt"
    echo "mine" >"$site/article-99-01.html"
    echo "mine" >"$site/img/article-99-01.png"
    ln -s ../outside/target.txt "$site/article-42-01.html"
    mine() {
      cd "$site" && find notes.txt article-99-01.html img/article-99-01.png article-42-01.html -printf '%y %p %l\n' &&
        md5sum notes.txt article-99-01.html img/article-99-01.png article-42-01.html
    }
    before=$(mine)
    write_site 0
    a_whole_site
    [ "$(mine)" = "$before" ] || fail "a file or link of the user's changed"
    grep -qx 'article-99-01.html\|notes.txt\|article-42-01.html' "$site/rix4-pages.list" &&
      fail "the list names a file of the user's"
    outside_untouched
    pass "the user's files and link stay as they were"
    ;;
  stale-pages)
    # An earlier site had a page that no article has any more.
    write_site 0
    echo "old" >"$site/article-99-01.html"
    echo "old" >"$site/img/article-99-01.png"
    printf '%s\n' article-99-01.html img/article-99-01.png >>"$site/rix4-pages.list"
    write_site 0
    a_whole_site
    [ ! -e "$site/article-99-01.html" ] && [ ! -e "$site/img/article-99-01.png" ] ||
      fail "a page of the earlier site is left over"
    grep -q 'article-99-01' "$site/rix4-pages.list" && fail "the list still names the page that went"
    pass "the earlier site's pages that went are removed"
    ;;
  linked-folder)
    # img/ is a link out of the folder: nothing goes through it.
    mkdir -p "$site"
    ln -s ../../outside "$site/img"
    write_site 1
    said_once "site/img is a link that rix4-pages did not make"
    outside_untouched
    [ -e "$site/index.html" ] && fail "a refused run still wrote the site"
    no_staging_left
    pass "a linked folder is refused, and nothing is written through it"
    ;;
  linked-file)
    mkdir -p "$site"
    ln -s ../../outside/target.txt "$site/rix4.txt"
    write_site 1
    said_once "site/rix4.txt is a link that rix4-pages did not make"
    outside_untouched
    [ -L "$site/rix4.txt" ] || fail "the user's link is gone"
    no_staging_left
    pass "a link of the user's where a file of the site goes is refused"
    ;;
  own-link)
    # A file of the earlier site has been made a link since: its name is the
    # site's, so the link is replaced by the file, not written through.
    write_site 0
    rm "$site/rix4.txt" "$site/img/title.png"
    ln -s ../../outside/target.txt "$site/rix4.txt"
    ln -s ../../outside/article-05-09.png "$site/img/title.png"
    write_site 0
    a_whole_site
    [ -f "$site/rix4.txt" ] && [ ! -L "$site/rix4.txt" ] && [ ! -L "$site/img/title.png" ] ||
      fail "the link was not replaced"
    outside_untouched
    pass "a link in place of the site's own file is replaced by the file"
    ;;
  linked-list)
    mkdir -p "$site"
    ln -s ../../outside/target.txt "$site/rix4-pages.list"
    write_site 1
    said_once "rix4-pages.list is a link"
    outside_untouched
    no_staging_left
    pass "a linked list is refused"
    ;;
  broken-second-tune)
    write_site 0
    before=$(listing "$site")
    echo "not a module" >rix4_2.s3m
    write_site 1
    said_once "rix4_2.s3m"
    no_staging_left
    [ "$(listing "$site")" = "$before" ] || fail "the earlier site changed"
    pass "the earlier site stays as it was"
    ;;
  full-disk)
    # A file system with room for a tenth of the site; then one with room
    # for the earlier site but not for a second copy of it beside, so that
    # the new site cannot be built, and the earlier one must stay.
    write_site 0
    room=$(($(du -sk "$site" | cut -f1) * 3 / 2))
    rm -rf "$site"
    mount_and_write() {  # runs in a mount namespace of its own
      mkdir -p "$site" && mount -t tmpfs -o "size=$((room / 15))k" tmpfs "$site" || exit 77
      write_site 1
      cp "$work/stderr" "$work/first-stderr"
      umount "$site" && mount -t tmpfs -o "size=${room}k" tmpfs "$site" || exit 77
      write_site 0
      listing "$site" >"$work/before"
      write_site 1
      listing "$site" >"$work/after"
      cp "$work/stderr" "$work/second-stderr"
    }
    export -f mount_and_write write_site listing fail
    export site pages work case room
    code=0
    unshare --user --map-root-user --mount bash -c mount_and_write || code=$?
    if [ "$code" = 77 ] || ! command -v unshare >/dev/null; then
      echo "SKIP: no small file system can be mounted here"
      exit 77
    fi
    [ "$code" = 0 ] || exit "$code"
    for run in first second; do
      cp "$work/$run-stderr" "$work/stderr"
      said_once "No space left on device"
    done
    [ "$(cat "$work/after")" = "$(cat "$work/before")" ] || fail "the earlier site changed"
    pass "a full disk is reported once, and the earlier site stays"
    ;;
  *) fail "no such case" ;;
esac
