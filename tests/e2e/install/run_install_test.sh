#!/usr/bin/env bash
# Installs the console program into a scratch prefix and checks that it runs and that its
# manual page renders.
set -uo pipefail
build_dir="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
failures=0
check() {
  local what="$1"; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}

cmake --install "$build_dir" --prefix "$prefix" >/dev/null
check "the program is installed" test -x "$prefix/bin/brivana"
check "the installed program runs" bash -c '"$1" --version | grep -q "^brivana "' _ "$prefix/bin/brivana"
page="$prefix/share/man/man1/brivana.1"
check "the manual page is installed" test -f "$page"
rendered="$(MANWIDTH=80 man -l "$page" 2>/dev/null | col -b)"
check "the manual page renders" grep -q "SYNOPSIS" <<<"$rendered"
for option in --stdout --compress --decompress --test --force --quiet --verbose --fast --best \
              --keep --dest --tree --encrypt --key --yes --help \
              --version -l -x --add --delete --split --delete-input; do
  check "the page covers $option" grep -q -- "$option" <<<"$rendered"
done
# Every option of --help is in the page.
for option in $("$prefix/bin/brivana" --help | grep -oE '(^| )--?[a-zA-Z][-a-zA-Z]*' | sort -u); do
  check "the page covers $option from --help" grep -q -- "$option" <<<"$rendered"
done
echo "$failures failures"
[ "$failures" -eq 0 ]
