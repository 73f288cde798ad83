# Sourced by the console end-to-end scripts: a scratch folder removed on exit ($work), and
# `check DESCRIPTION COMMAND...`, which runs the command and counts it as passed or failed;
# `finish_checks` prints the count and gives the script's exit status.
work=$(realpath "$(mktemp -d)")
trap 'rm -rf "$work"' EXIT
passes=0
failures=0
check() {
  if "${@:2}"; then
    echo "ok: $1"
    passes=$((passes + 1))
  else
    echo "FAILED: $1"
    failures=$((failures + 1))
  fi
}
finish_checks() {
  echo "$passes passed, $failures failed"
  [ "$failures" -eq 0 ]
}
