#!/usr/bin/env bash
# Checks the archive site: every page valid HTML (tidy), links, pictures,
# words and tunes (check_site.mjs), the failures a user can run into, and the
# site in headless Chromium (tests/browser/site_test.mjs; BROWSER=0 leaves
# that out). Without SITE it writes the archive alone with the built
# rix4-pages; with SITE it checks the web folder that ./web.sh builds, which
# holds the archive beside the live edition (the links between the two, the
# folder's zip, its service worker's list and its manifest, too).
#   tests/site/check_site.sh BUILD_DIR [SITE]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:?usage: check_site.sh BUILD_DIR}" && pwd)
pages=$build/rix4-pages
joined=${2:+$(cd "$2" && pwd)}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL $*" >&2; exit 1; }

# The tools it needs, each named when it is missing (.ci/site installs them
# from .ci/packages-site, and npm, which Debian packages apart from Node.js).
needed="tidy node"
[ "${BROWSER:-1}" != 0 ] && needed+=" npm chromium"
for tool in $needed; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed; the site check needs it (see .ci/packages-site)"
done
[ -x "$pages" ] || fail "no $pages: it is built with the test libraries (.ci/packages-test)"

# What it does to a folder that is not empty is tested with the suite
# (site_writer_test.sh).
site=$joined
if [ -z "$site" ]; then
  site=$work/site
  "$pages" --site "$site" || fail "rix4-pages --site did not write the site"
fi
"$pages" "$work/pictures" >/dev/null || fail "rix4-pages did not draw the pictures"

# tidy exits 1 on warnings and 2 on errors; both count, and so does any message.
for page in "$site"/*.html; do
  report=$(tidy -q -e --show-warnings yes "$page" 2>&1) && [ -z "$report" ] ||
    fail "$(basename "$page") is not clean HTML: $report"
done
echo "tidy: $(ls "$site"/*.html | wc -l) pages without an error or a warning"

RIX4_JOINED=${joined:+1} node "$root/tests/site/check_site.mjs" "$site" "$root/articles/texts" "$work/pictures" "$build" \
  "$("$build/tools/artc/rix4-artc" --grid)"

# What a user can get wrong: each ends with exit code 1, a message, and no site.
expect_failure() {  # expect_failure WHAT MESSAGE_PART COMMAND...
  local what=$1 part=$2 out code=0
  shift 2
  out=$("$@" 2>&1 >/dev/null) || code=$?
  [ "$code" = 1 ] || fail "$what: exit code $code, not 1"
  [[ $out == *"$part"* ]] || fail "$what: the message \"$out\" does not say \"$part\""
}
# The tunes are looked for as the magazine looks for them: in the current
# directory, then in the data folder beside the program (in its build tree,
# where the build writes them).
mkdir -p "$work/bare/bin" "$work/broken" "$work/cwd"
cp "$pages" "$work/bare/bin/"
cp "$build/rix4_2.s3m" "$work/broken/"
echo "not a module" >"$work/broken/rix4_1.s3m"
touch "$work/a-file"
(cd "$work/cwd" && expect_failure "no tunes where the magazine looks" "rix4_1.s3m not found" "$work/bare/bin/rix4-pages" --site "$work/none")
[ ! -e "$work/none" ] || fail "without its tunes rix4-pages still began a site"
(cd "$work/broken" && expect_failure "a broken tune in the current directory" "cannot read the module" "$pages" --site "$work/broken-site")
expect_failure "a file where the site should go" "cannot create" "$pages" --site "$work/a-file"
for words in "--site" "--site $work/typo --with-lives"; do
  code=0; "$pages" $words >/dev/null 2>&1 || code=$?
  [ "$code" = 2 ] || fail "rix4-pages $words: exit code $code, not 2"
  [ ! -e "$work/typo" ] || fail "rix4-pages $words began a site"
done
echo "failures: each reported, exit code 1"

if [ "${BROWSER:-1}" != 0 ]; then
  if [ ! -d "$root/tests/browser/node_modules/puppeteer-core" ]; then
    (cd "$root/tests/browser" && npm ci --no-audit --no-fund --loglevel=error) ||
      fail "npm ci in tests/browser did not install the browser tests' modules (its messages are above)"
  fi
  node "$root/tests/browser/site_test.mjs" "$site"
fi
