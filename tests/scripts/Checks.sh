# Sourced by the script tests, with the test's short name: makes the throw-away folder
# $work (removed on exit) and defines check NAME COMMAND..., which prints ok or FAIL and
# counts the failures, and finish, which ends the test with its result.
work="$(mktemp -d "/tmp/qmx-$1-XXXXXX")"
trap 'rm -rf "$work"' EXIT
failures=0
check() {
  local name="$1"; shift
  if "$@"; then echo "ok    $name"; else echo "FAIL  $name"; failures=$((failures + 1)); fi
}
finish() {
  [ "$failures" -eq 0 ] || { echo "$failures failed"; exit 1; }
}
