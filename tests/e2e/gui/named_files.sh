#!/usr/bin/env bash
# The files of the names_in_any_script scenario, seen from the Linux side of Wine's drive:
#   named_files.sh make DIR    the inputs, with a copy of each in DIR/expected
#   named_files.sh check DIR   after the scenario: each input restored and its compressed file
#                              kept, both under the UTF-8 name, with the right bytes and the
#                              right name stored in the compressed file
set -u
verb=$1 dir=$2
names=("отчёт.txt" "テキスト.txt")

# The name stored in a compressed file's header, as gzip -N restores it.
stored_name() {
  local scratch
  scratch=$(mktemp -d)
  cp "$1" "$scratch/member.gz"
  (cd "$scratch" && gzip -dN member.gz 2>/dev/null && ls)
  rm -rf "$scratch"
}

case "$verb" in
  make)
    mkdir -p "$dir/expected"
    printf 'квартальный отчёт\nитого: 42\n' >"$dir/expected/${names[0]}"
    printf 'テキストの中身。\n二行目\n' >"$dir/expected/${names[1]}"
    for name in "${names[@]}"; do cp "$dir/expected/$name" "$dir/$name"; done
    ;;
  check)
    status=0
    check() {  # check DESCRIPTION COMMAND...
      if "${@:2}"; then echo "ok   $1"; else echo "FAIL $1"; status=1; fi
    }
    for name in "${names[@]}"; do
      check "$name restored with its bytes" cmp -s "$dir/expected/$name" "$dir/$name"
      check "$name.bvz holds them" \
        bash -c 'gzip -dc <"$1" | cmp -s - "$2"' _ "$dir/$name.bvz" "$dir/expected/$name"
      check "$name.bvz stores the name" [ "$(stored_name "$dir/$name.bvz")" = "$name" ]
    done
    exit "$status"
    ;;
esac
