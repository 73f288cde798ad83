#!/usr/bin/env bash
# Names in any script through the console program: each file is compressed under its own
# name (which the compressed file stores), restored from it with its bytes, also into a
# destination folder whose name is not ASCII, and the log names it as it was given.
# Usage: utf8_names.sh PATH/TO/brivana
set -u
program=$1
source "$(dirname "$0")/checks.sh"
export XDG_CONFIG_HOME="$work/config"
# The name stored in a compressed file's header, as gzip -N restores it.
stored_name() {
  local scratch
  scratch=$(mktemp -d)
  cp "$1" "$scratch/member.gz"
  (cd "$scratch" && gzip -dN member.gz 2>/dev/null && ls)
  rm -rf "$scratch"
}

mkdir -p "$work/expected" "$work/files" "$work/папка назначения"
for name in "отчёт.txt" "テキスト.txt" "Ωμέγα café.txt"; do
  printf '%s, line %s\n' "$name" {1..40} >"$work/expected/$name"
  cp "$work/expected/$name" "$work/files/$name"
  (cd "$work/files" && "$program" "$name") >"$work/out.txt" 2>&1
  check "$name: compressed, the input gone" \
    test -f "$work/files/$name.bvz" -a ! -e "$work/files/$name"
  check "$name: the log names it" grep -qF "$name" "$work/out.txt"
  check "$name: gzip reads it back" \
    bash -c 'gzip -dc <"$1" | cmp -s - "$2"' _ "$work/files/$name.bvz" "$work/expected/$name"
  check "$name: the compressed file stores the name" \
    test "$(stored_name "$work/files/$name.bvz")" = "$name"

  "$program" -k -C "$work/папка назначения" "$work/files/$name.bvz" >"$work/out.txt" 2>&1
  check "$name: restored into the destination" \
    cmp -s "$work/expected/$name" "$work/папка назначения/$name"
  rm -f "$work/files/$name"
  "$program" "$work/files/$name.bvz" >"$work/out.txt" 2>&1
  check "$name: restored beside its compressed file" \
    cmp -s "$work/expected/$name" "$work/files/$name"
done
finish_checks
