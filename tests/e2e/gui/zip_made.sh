#!/usr/bin/env bash
# The ZIP archive the explorer_zip scenario makes in the explorer, seen from the Linux side of
# Wine's drive:
#   zip_made.sh make DIR    the file with a Cyrillic name that the scenario drops
#   zip_made.sh check DIR   after the scenario: Info-ZIP's unzip tests DIR/made.zip, which
#                           holds that file alone, under its UTF-8 name, with its bytes
set -u
verb=$1 dir=$2
name="Отчёт за год.txt"

case "$verb" in
  make)
    printf 'годовой отчёт\nитого: 42\n' >"$dir/$name"
    ;;
  check)
    status=0
    check() {  # check DESCRIPTION COMMAND...
      if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; status=1; fi
    }
    check "unzip tests made.zip" unzip -tq "$dir/made.zip"
    check "made.zip holds the dropped file alone" \
      test "$(unzip -Z1 "$dir/made.zip")" = "$name"
    check "with its bytes" bash -c 'unzip -p "$1" "$2" | cmp -s - "$3"' _ "$dir/made.zip" \
      "$name" "$dir/$name"
    exit "$status"
    ;;
esac
