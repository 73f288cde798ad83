#!/usr/bin/env bash
# The console program's exit status and its two streams, as a script relies on them: 0 only
# when every item was treated; problems on standard error; a killed compression never leaves
# a cut file under the output's name.
# Usage: exit_status.sh PATH/TO/brivana
set -u
program=$1
source "$(dirname "$0")/checks.sh"
export XDG_CONFIG_HOME="$work/config"
cd "$work"
# status_of COMMAND...: the exit status, with no terminal on standard input.
status_of() { "$@" </dev/null >out.txt 2>err.txt; echo $?; }

printf 'some text to keep, some text to keep\n%.0s' $(seq 300) >notes.txt
"$program" -k notes.txt </dev/null >/dev/null 2>&1
check "a declined replacement (no terminal) exits 1" \
  test "$(status_of "$program" -k notes.txt)" -eq 1
check "... and the file it kept is whole" gzip -t notes.txt.bvz
check "the same with -y replaces it and exits 0" \
  test "$(status_of "$program" -k -y notes.txt)" -eq 0

check "a missing file exits 1" test "$(status_of "$program" -k absent.txt)" -eq 1
check "... and says so on standard error, not on standard output" \
  sh -c 'grep -qF "absent.txt  ? - file not found - " err.txt && ! grep -qF "not found" out.txt'

check "a missing archive exits 1" test "$(status_of "$program" -l absent.tar)" -eq 1
check "... and says it does not exist" grep -qF "absent.tar: no such file" err.txt

mkfifo pipe
check "adding a fifo to an archive exits 1" test "$(status_of "$program" --add a.tar pipe)" -eq 1
check "adding a file to it exits 0" test "$(status_of "$program" --add a.tar notes.txt)" -eq 0
check "options after the command are options" \
  test "$(status_of "$program" -x a.tar -C outdir -y)" -eq 0
check "... and the member is there" cmp -s notes.txt outdir/notes.txt

# A compression killed outright: only a temporary file may stay, never a cut file under the
# output's name; the next run makes the whole output.
head -c 100000000 /dev/urandom >big.bin
"$program" -k -p 1 -9 big.bin </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 200); do
  [ -n "$(ls -A . | grep -F '~brv')" ] && break
  sleep 0.05
done
kill -9 "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
check "a killed compression leaves no file under the output's name" test ! -e big.bin.bvz
check "the next run makes the whole output" test "$(status_of "$program" -k big.bin)" -eq 0
check "... which gzip reads" gzip -t big.bin.bvz

# A terminated one removes its partial output itself and exits 128 + 15.
rm -f ./*~brv* big.bin.bvz
"$program" -k -p 1 -9 big.bin </dev/null >/dev/null 2>&1 &
pid=$!
for _ in $(seq 200); do
  [ -n "$(ls -A . | grep -F '~brv')" ] && break
  sleep 0.05
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
check "a terminated compression exits 143" test "$status" -eq 143
check "... and leaves neither output nor temporary file" \
  sh -c '! ls -A . | grep -qE "big.bin.bvz|~brv"'
check "... and keeps its input" test -s big.bin

finish_checks
