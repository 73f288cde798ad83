#!/usr/bin/env bash
# The archive of the explorer_utf8_zip scenario, and what it extracts, seen from the Linux side
# of Wine's drive:
#   utf8_zip.sh make DIR    utf8.zip, written by Python's zipfile on a pipe (every size in a
#                           data descriptor, UTF-8 names flagged), from DIR/utf8_tree
#   utf8_zip.sh check DIR   after the scenario: DIR/utf8_all holds exactly that tree, under
#                           its UTF-8 names, with the right bytes
set -u
verb=$1 dir=$2
tree="$dir/utf8_tree"

case "$verb" in
  make)
    mkdir -p "$tree/отчёты"
    printf 'привет\n' >"$tree/отчёты/отчёт.txt"
    printf 'テキスト\n' >"$tree/テキスト.txt"
    printf 'αβγ\n' >"$tree/Ελληνικά.txt"
    (cd "$tree" && python3 -c '
import os, sys, zipfile
with zipfile.ZipFile(sys.stdout.buffer, "w", zipfile.ZIP_DEFLATED) as z:
    for root, dirs, files in os.walk("."):
        for name in sorted(dirs) + sorted(files):
            path = os.path.relpath(os.path.join(root, name), ".")
            z.write(path, path)
' | cat >"$dir/utf8.zip")
    ;;
  check)
    if diff -r "$tree" "$dir/utf8_all" >/dev/null; then
      echo "ok   the extracted tree has the archive's UTF-8 names and bytes"
    else
      echo "FAIL the extracted tree has the archive's UTF-8 names and bytes"
      diff -r "$tree" "$dir/utf8_all"
      exit 1
    fi
    ;;
esac
