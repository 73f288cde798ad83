#!/usr/bin/env bash
# The pax TAR of the explorer_pax scenario, seen from the Linux side of Wine's drive:
#   pax_files.sh make DIR    DIR/pax.tar, made by GNU tar in the posix format from DIR/pax_tree:
#                            names in Cyrillic, Japanese and Greek, and one over 100 bytes
#   pax_files.sh check DIR   after the scenario: DIR/all_pax holds exactly that tree
set -u
verb=$1 dir=$2
long="deep/level01/level02/level03/level04/level05/level06/level07/level08/level09/level10"

case "$verb" in
  make)
    tree="$dir/pax_tree"
    mkdir -p "$tree/отчёты" "$tree/テキスト/ελληνικά" "$tree/$long"
    printf 'квартальный отчёт\n' >"$tree/отчёты/отчёт.txt"
    printf 'テキストの中身。\n' >"$tree/テキスト/テキスト.txt"
    printf 'ελληνικό κείμενο\n' >"$tree/テキスト/ελληνικά/αρχείο.txt"
    printf 'at the end of a long name\n' >"$tree/$long/a_file_whose_whole_name_passes_100_bytes.txt"
    (cd "$tree" && tar --format=posix -cf ../pax.tar отчёты テキスト deep)
    ;;
  check)
    if diff -r "$dir/pax_tree" "$dir/all_pax" >/dev/null 2>&1; then
      echo "ok   the pax TAR extracted into all_pax is its tree, names and bytes"
    else
      echo "FAIL the pax TAR extracted into all_pax is its tree, names and bytes"
      diff -r "$dir/pax_tree" "$dir/all_pax"
      exit 1
    fi
    ;;
esac
