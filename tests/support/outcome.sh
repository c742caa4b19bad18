# Sourced by the shell tests of the real program: the lines that say how each
# check went, and the test's working folder, which stays after a failure or
# when asked for and is removed otherwise. A test sets `work` before it fails
# or ends, and may define `failure_details` to print more with a failure.

failed=0

pass() { echo "ok: $*"; }

# fail WORDS: the check's line, then the test ends (exit code 1).
fail() {
  failed=1
  echo "FAIL: $*"
  failure_details
  exit 1
}
failure_details() { :; }

# skip WORDS: the test cannot run here (exit code 77, which ctest reads as a skip).
skip() {
  echo "SKIP: $*"
  exit 77
}

# keep_or_remove_work KEEP: for the test's cleanup; the folder stays, and
# the test says where, after a failure or where KEEP is not empty.
keep_or_remove_work() {
  if [ "$failed" = 1 ] || [ -n "$1" ]; then
    echo "files kept in $work"
  else
    rm -rf "$work"
  fi
}
