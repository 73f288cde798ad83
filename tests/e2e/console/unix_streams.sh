#!/usr/bin/env bash
# The console as a Unix citizen: standard input to standard output at every level on one
# thread and on two (read back by gzip), -c, -dc of several members and of today's formats,
# tar -I both ways, a reader that closes the pipe, a terminal refused, standard input never
# deleted, -l's table, -q and -v, and a wrong command line.
# Usage: unix_streams.sh PATH/TO/brivana FIXTURES_DIR
set -u
program=$(realpath "$1")
fixtures=$(realpath "$2")
here=$(realpath "$(dirname "$0")")
source "$here/checks.sh"
export XDG_CONFIG_HOME="$work/config"
cd "$work"

# About 3.5 MiB of numbered lines: past the size from which two threads cut blocks.
seq 1 100000 | awk '{ print $1, $1 * 7919 % 100003, "some words that repeat" }' >data.txt
same() { cmp -s "$1" "$2"; }
gzip_gives() { gzip -dc <"$1" | cmp -s - "$2"; }

# Standard input to standard output, read back by gzip; two threads cut the same blocks as
# from a file (the deflate data after the header is the same), one thread writes the single
# stream.
for level in 1 6 9; do
  for threads in 1 2; do
    "$program" -$level -p $threads <data.txt >pipe_${level}_$threads.gz 2>err.txt
    status=$?
    check "-$level -p $threads from a pipe: exit 0, nothing said" \
      bash -c '[ "$1" -eq 0 ] && [ ! -s err.txt ]' _ "$status"
    check "-$level -p $threads from a pipe: gzip reads it back" gzip_gives pipe_${level}_$threads.gz data.txt
  done
  "$program" -c -$level -p 2 data.txt >file_$level.gz
  check "-$level -p 2: the pipe's deflate data is the file's" \
    bash -c 'cmp -s <(tail -c +11 "$1") <(tail -c +20 "$2")' _ pipe_${level}_2.gz file_$level.gz
  check "-$level: two threads write other bytes than one" \
    bash -c '! cmp -s "$1" "$2"' _ pipe_${level}_1.gz pipe_${level}_2.gz
done
cat data.txt | "$program" -6 -p 2 | cat >through_cat.gz
check "a pipe on both sides" gzip_gives through_cat.gz data.txt

# -c: the output of the file treatment, on standard output, and the input kept.
cp data.txt kept.txt
"$program" -c -p 2 kept.txt >kept_c.gz
"$program" -k -p 2 kept.txt >/dev/null
check "-c writes what the file treatment writes" same kept_c.gz kept.txt.bvz
check "-c keeps its input" test -s kept.txt
"$program" -c kept.txt.bvz >restored_c.txt
check "-c of a compressed file restores it (the direction by content)" same restored_c.txt data.txt
"$program" -zc kept.txt.bvz | gzip -dc >twice.gz
check "-zc compresses even a compressed file" same twice.gz kept.txt.bvz
"$program" -d - <kept_c.gz >dash.txt
check "the operand - restores standard input with -d" same dash.txt data.txt

# The cipher through the streams: enciphered from standard input, restored with its key only.
"$program" -e --key "a secret" <data.txt >ciphered.bvz
"$program" -d --key "a secret" <ciphered.bvz >deciphered.txt
check "an enciphered stream restores with its key" same deciphered.txt data.txt
"$program" -dc --key "another" ciphered.bvz >/dev/null 2>err.txt
status=$?
check "... and not with another: exit 1" test "$status" -eq 1
check "... saying so" grep -qF "ciphered.bvz: wrong key" err.txt

# -dc of several members and of today's formats, from a file and from standard input.
head -c 100000 data.txt >part1.txt && tail -c +100001 data.txt >part2.txt
{ gzip -1 -c part1.txt; "$program" -c -9 part2.txt; } >two_members.gz
for threads in 1 2; do
  "$program" -dc -p $threads two_members.gz >members.txt
  check "-dc -p $threads of two members" same members.txt data.txt
done
gzip -dc "$fixtures/gzip/gz_multimember_3_with_empty.gz" >expected_three.txt
"$program" -dc "$fixtures/gzip/gz_multimember_3_with_empty.gz" >three.txt
check "-dc of three members, one empty" same three.txt expected_three.txt
for format in xz bz2 zst lzma; do
  case $format in
    xz) tool="xz -c" ;; bz2) tool="bzip2 -c" ;; zst) tool="zstd -q -c" ;; lzma) tool="lzma -c" ;;
  esac
  if [ "$format" = lzma ]; then
    $tool data.txt >data.$format  # one stream: nothing marks where another would begin
  else
    { $tool part1.txt; $tool part2.txt; } >data.$format
  fi
  for threads in 1 2; do
    "$program" -dc -p $threads data.$format >back.txt 2>err.txt
    check ".$format: -dc -p $threads restores every stream" same back.txt data.txt
    "$program" -d -p $threads <data.$format >back.txt 2>err.txt
    check ".$format: -d -p $threads from standard input" same back.txt data.txt
  done
done

# tar -I: our archive read by GNU tar's own gzip, and extracted by us; a gzip-made one too.
mkdir -p tree/sub && cp data.txt tree/ && printf 'small\n' >tree/sub/small.txt
tar -I "$program" -cf made.tar.gz -C tree .
check "tar -I brivana makes an archive that tar -z lists" \
  bash -c 'tar -tzf made.tar.gz | grep -qx "./sub/small.txt"'
tar -I "$program -p 2" -cf made2.tar.gz -C tree .
check "tar -I 'brivana -p 2' makes one gzip tests" gzip -t made2.tar.gz
mkdir out1 out2
tar -I "$program -p 2" -xf made.tar.gz -C out1
check "tar -I 'brivana -p 2' extracts it whole" diff -r tree out1
tar -czf by_gzip.tar.gz -C tree .
tar -I "$program" -xf by_gzip.tar.gz -C out2
check "tar -I brivana extracts one made by gzip" diff -r tree out2

# A reader that closes the pipe: quiet, status 141 (SIGPIPE's), no file left behind.
for i in 1 2 3 4 5 6; do cat data.txt; done >big.txt
gzip -1 -c big.txt >big.gz
files_before=$(ls -A | grep -vx err.txt)
for threads in 1 2; do
  "$program" -dc -p $threads big.gz 2>err.txt | head -c 10 >/dev/null
  status=${PIPESTATUS[0]}
  check "-dc -p $threads into a closed pipe: status 141" test "$status" -eq 141
  check "... and nothing said" test ! -s err.txt
  "$program" -p $threads <big.txt 2>err.txt | head -c 10 >/dev/null
  status=${PIPESTATUS[0]}
  check "compressing into a closed pipe on $threads thread(s): status 141, quiet" \
    bash -c '[ "$1" -eq 141 ] && [ ! -s err.txt ]' _ "$status"
done
check "... and no file was left" test "$(ls -A | grep -vx err.txt)" = "$files_before"
# The log goes out in blocks: enough files that it outgrows the pipe long before the end.
mkdir logged && for i in $(seq 1 3000); do echo "line $i" >logged/f$i.txt; done
"$program" -p 1 -k logged 2>err.txt | head -n 1 >/dev/null
status=${PIPESTATUS[0]}
check "a log read by head -n 1: status 141" test "$status" -eq 141
check "... no temporary file is left" bash -c '! ls -A logged | grep -qF "~brv"'

# A terminal: compressed data is neither written to one nor read from one, unless forced.
: >no_answers
python3 "$here/on_terminal.py" tty1.txt no_answers -- "$program" -c data.txt
check "compressed data is not written to a terminal (exit 1)" test $? -eq 1
check "... saying so" grep -qF "compressed data not written to a terminal" tty1.txt
python3 "$here/on_terminal.py" tty2.txt no_answers -- "$program" -d
check "compressed data is not read from a terminal (exit 1)" test $? -eq 1
check "... saying so" grep -qF "compressed data not read from a terminal" tty2.txt
printf 'shown on the terminal\n' >shown.txt && gzip -k shown.txt
python3 "$here/on_terminal.py" tty3.txt no_answers -- "$program" -dc shown.txt.gz
check "restored text may go to a terminal" grep -qF "shown on the terminal" tty3.txt
python3 "$here/on_terminal.py" tty4.txt no_answers -- "$program" -cf shown.txt
check "-f writes compressed data to a terminal" test $? -eq 0

# Standard input is never deleted, whatever names it.
cp data.txt stdin_file.txt
"$program" <stdin_file.txt >/dev/null
"$program" /dev/stdin <stdin_file.txt >/dev/null 2>&1
check "standard input (also as /dev/stdin) is never deleted" same stdin_file.txt data.txt

# -l: the table of a compressed file; a compressed TAR lists its members.
gzip -c data.txt >listed.gz && xz -c data.txt >listed.xz
for file in listed.gz listed.xz; do
  # gzip stores the input's name, which the restore takes; xz stores none.
  name=$([ "$file" = listed.gz ] && echo data.txt || echo listed)
  "$program" -l $file >table.txt
  check "-l $file: the table's heading" \
    grep -qx "         compressed        uncompressed  ratio uncompressed_name" table.txt
  check "-l $file: sizes and the name it restores to" \
    grep -qE "^ +$(stat -c %s $file) +$(stat -c %s data.txt) +[0-9]+\.[0-9]% $name$" table.txt
done
"$program" -l made.tar.gz >members.txt
check "-l of a compressed TAR lists its members" grep -qF "sub/small.txt" members.txt
(cd tree && zip -q -r ../tree.zip .) && gzip -c tree.zip >zipped
"$program" -l zipped >members.txt
check "-l of a compressed ZIP, whatever its name, lists its members" grep -qF "sub/small.txt" members.txt

# -q and -v.
"$program" -q -k -f data.txt >out.txt 2>err.txt
check "-q prints no log line" test ! -s out.txt
"$program" -cv data.txt 2>err.txt >/dev/null
check "-v with -c: the file and its saving on standard error" grep -qE "^data.txt:	 *[0-9]+\.[0-9]%$" err.txt

# A wrong command line: one line on standard error that names it, and exit 1.
while IFS='|' read -r args named; do
  # shellcheck disable=SC2086
  "$program" $args </dev/null >out.txt 2>err.txt
  status=$?
  check "$args: exit 1" test "$status" -eq 1
  check "$args: one line on standard error, naming $named and --help" \
    bash -c '[ "$(wc -l <err.txt)" -eq 1 ] && grep -qF -- "$1" err.txt && grep -qF -- "--help" err.txt' _ "$named"
  check "$args: nothing on standard output" test ! -s out.txt
done <<'CASES'
--bogus data.txt|--bogus
-kQ data.txt|-Q
-C|-C
data.txt --processes|--processes
-p 0 data.txt|-p
CASES

finish_checks
