#!/usr/bin/env bash
# `brivana -x` on archives made by the peer tools, one member of each damaged or refused beside
# a sound one: the box is shown, the sound member is extracted, and the exit status is 1.
# Usage: extract_status.sh PATH/TO/brivana
set -u
program=$1
source "$(dirname "$0")/checks.sh"
flip_first() {  # flip_first FILE TEXT: flips a bit of the first byte of TEXT inside FILE
  local offset
  offset=$(grep -obaF "$2" "$1" | head -n 1 | cut -d: -f1)
  printf "\\x$(printf '%02x' $(( $(od -An -tu1 -j "$offset" -N1 "$1") ^ 1 )))" |
    dd of="$1" bs=1 seek="$offset" conv=notrunc status=none
}

cd "$work"
printf 'hello world, hello world\n' >bad.txt
printf 'sound\n' >sound.txt
zip -q -0 damaged.zip bad.txt sound.txt && flip_first damaged.zip "hello world"
zip -q -P secret enciphered.zip bad.txt && zip -q enciphered.zip sound.txt
arj a -m0 damaged.arj bad.txt sound.txt >/dev/null && flip_first damaged.arj "hello world"
arj a -gsecret garbled.arj bad.txt >/dev/null && arj a garbled.arj sound.txt >/dev/null
# A TAR member whose header is damaged: the second header block holds the name bad.txt.
tar -cf damaged.tar sound.txt bad.txt && flip_first damaged.tar "bad.txt"

while read -r archive caption; do
  out="out_${archive%.*}_${archive##*.}"
  "$program" -x "$archive" -C "$out" >"$out.log" 2>&1
  status=$?
  check "$archive: the exit status is 1" test "$status" -eq 1
  check "$archive: the sound member is extracted" cmp -s sound.txt "$out/sound.txt"
  check "$archive: the count is given, boxes or not" grep -qF "member(s) not extracted" "$out.log"
  if [ "$caption" != "-" ]; then
    check "$archive: its box is still shown" grep -qF "[$caption" "$out.log"
  fi
done <<'LIST'
damaged.zip Brivana_ZIP error]
enciphered.zip Brivana_ZIP error]
damaged.arj Brivana_ARJ error ]
garbled.arj Brivana_ARJ error ]
damaged.tar -
LIST

# A sound archive still extracts with status 0.
zip -q sound.zip sound.txt
"$program" -x sound.zip -C out_sound >/dev/null 2>&1
check "a sound archive exits 0" test "$?" -eq 0

finish_checks
