#!/usr/bin/env bash
# `brivana -t` on a sound and a damaged file of every format the program reads: exit status
# 0 and nothing said for the sound one; 1 for the damaged one, with the file (and, in an
# archive, the member) named on standard error; and nothing written anywhere.
# Usage: test_option.sh PATH/TO/brivana FIXTURES_DIR
set -u
program=$(realpath "$1")
fixtures=$(realpath "$2")
source "$(dirname "$0")/checks.sh"
export XDG_CONFIG_HOME="$work/config"
cd "$work"

flip_at() {  # flip_at FILE OFFSET: flips the low bit of the byte at OFFSET
  printf "\\x$(printf '%02x' $(( $(od -An -tu1 -j "$2" -N1 "$1") ^ 1 )))" |
    dd of="$1" bs=1 seek="$2" conv=notrunc status=none
}
flip_middle() { flip_at "$1" $(( $(stat -c %s "$1") / 2 )); }
flip_first() {  # flip_first FILE TEXT: flips the first byte of TEXT inside FILE
  flip_at "$1" "$(grep -obaF "$2" "$1" | head -n 1 | cut -d: -f1)"
}
cut_half() { head -c $(( $(stat -c %s "$1") / 2 )) "$1" >"$2"; }

seq 1 20000 | awk '{ print $1, "lines of text that compress well" }' >text.txt
printf 'hello world, hello world\n' >bad.txt
printf 'sound\n' >sound.txt
mkdir sound bad
# sound/NAME and bad/NAME: each format, made by its own tool or taken from the fixtures.
gzip -c text.txt >sound/text.gz && cp "$fixtures/gzip/gz_bad_crc_crafted.gz" bad/text.gz
cp "$fixtures/gzip/gz_multimember_3_with_empty.gz" sound/members.gz
cp "$fixtures/gzip/gz_truncated_data.gz" bad/members.gz
cp "$fixtures/legacy/lzw_words_b13.Z" sound/lzw.Z
cp "$fixtures/legacy/lzw_first_code_257.Z" bad/lzw.Z
cp "$fixtures/legacy/pack_alice.z" sound/pack.z
cp "$fixtures/legacy/pack_too_few_leaves.z" bad/pack.z
cp "$fixtures/legacy/lzh_text40k_endblock.Z" sound/lzh.Z
cut_half sound/lzh.Z bad/lzh.Z
xz -c text.txt >sound/text.xz && cp sound/text.xz bad/text.xz && flip_middle bad/text.xz
lzma -c text.txt >sound/text.lzma && cut_half sound/text.lzma bad/text.lzma
bzip2 -c text.txt >sound/text.bz2 && cp sound/text.bz2 bad/text.bz2 && flip_middle bad/text.bz2
zstd -q -c text.txt >sound/text.zst && cp sound/text.zst bad/text.zst && flip_middle bad/text.zst
tar -cf sound/files.tar sound.txt bad.txt text.txt
cp "$fixtures/tar/tar_truncated_in_data.tar" bad/files.tar
tar -czf sound/files.tgz sound.txt text.txt
cp sound/files.tgz bad/files.tgz && flip_middle bad/files.tgz
zip -q -0 sound/files.zip sound.txt bad.txt
cp sound/files.zip bad/files.zip && flip_first bad/files.zip "hello world"
(cd sound && arj a -m0 files.arj ../sound.txt ../bad.txt >/dev/null)
cp sound/files.arj bad/files.arj && flip_first bad/files.arj "hello world"

listing() { find "$work" -newer text.txt -printf '%p %s\n' | sort; }
touch -d '1 minute ago' text.txt
before=$(listing)
for file in text.gz members.gz lzw.Z pack.z lzh.Z text.xz text.lzma text.bz2 text.zst files.tar \
            files.tgz files.zip files.arj; do
  "$program" -t "sound/$file" </dev/null >out.txt 2>err.txt
  status=$?
  check "$file: a sound file passes (exit 0)" test "$status" -eq 0
  check "$file: ... and nothing is said" test ! -s err.txt -a ! -s out.txt
  "$program" -t "bad/$file" </dev/null >out.txt 2>err.txt
  status=$?
  check "$file: a damaged file fails (exit 1)" test "$status" -eq 1
  check "$file: ... and is named on standard error" grep -qF "bad/$file" err.txt
  case $file in
    files.zip|files.arj)
      check "$file: ... with its damaged member" grep -qF "bad.txt" err.txt ;;
  esac
done
rm -f out.txt err.txt
check "-t wrote nothing" test "$(listing)" = "$before"

"$program" -tv sound/text.gz sound/files.zip </dev/null >out.txt 2>err.txt
check "-tv says OK of each file" \
  bash -c 'grep -qx "sound/text.gz:	 OK" err.txt && grep -qx "sound/files.zip:	 OK" err.txt'
"$program" -t sound/text.xz bad/text.gz sound/text.bz2 </dev/null >/dev/null 2>err.txt
check "one damaged file among sound ones: exit 1" test $? -eq 1
check "... only the damaged one is named" \
  bash -c '[ "$(wc -l <err.txt)" -eq 1 ] && grep -qF bad/text.gz err.txt'
"$program" -t <sound/text.zst >/dev/null 2>err.txt
check "standard input is tested" test $? -eq 0
"$program" -t <bad/text.zst >/dev/null 2>err.txt
check "damaged standard input: exit 1" test $? -eq 1
check "... named stdin" grep -qF "stdin: " err.txt
"$program" -t text.txt </dev/null >/dev/null 2>err.txt
check "a plain file is refused (exit 1)" test $? -eq 1
check "... saying it is no format this program reads" grep -qF "text.txt: not in a compressed" err.txt

finish_checks
