#!/usr/bin/env bash
# Compression on several threads through the console: -p 2 and -p 3 write the same member,
# -p 1 the single stream; gzip and our restore (on one thread and on two) give back the
# input; the configuration's "threads" key stands when -p is absent; a count that is not a
# whole number is refused.
# Usage: parallel_compress.sh PATH/TO/brivana
set -u
program=$1
source "$(dirname "$0")/checks.sh"

export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/in" "$XDG_CONFIG_HOME/brivana"
# About 3 MiB of numbered lines: past the size from which more than one thread cuts blocks.
seq 1 300000 | awk '{ print $1, $1 * 7919 % 100003, "some words that repeat" }' >"$work/in/data.txt"
cp "$work/in/data.txt" "$work/original.txt"

# compressed_with DIR OPTION...: compresses the input, kept, into DIR.
compressed_with() {
  local dir=$1
  shift
  mkdir -p "$dir" && "$program" -k "$@" -C "$dir" "$work/in/data.txt" >/dev/null 2>&1
}
same() { cmp -s "$1" "$2"; }
differ() { ! cmp -s "$1" "$2"; }
gzip_restores() { gzip -dc "$1" | cmp -s - "$work/original.txt"; }

compressed_with "$work/p1" -p 1
compressed_with "$work/p2" -p 2
compressed_with "$work/p3" --processes 3
check "-p 2 and --processes 3 write the same bytes" \
  same "$work/p2/data.txt.bvz" "$work/p3/data.txt.bvz"
check "-p 1 writes the single stream, other bytes" \
  differ "$work/p1/data.txt.bvz" "$work/p2/data.txt.bvz"
check "gzip restores the -p 1 output" gzip_restores "$work/p1/data.txt.bvz"
check "gzip restores the -p 2 output" gzip_restores "$work/p2/data.txt.bvz"

# Our restore on one thread and on two (reading and writing beside the decoder), of our
# member and of two members made by gzip.
{ gzip -n -1 -c "$work/original.txt"; gzip -n -9 -c "$work/original.txt"; } >"$work/in/twice.gz"
cat "$work/original.txt" "$work/original.txt" >"$work/twice.txt"
for threads in 1 2; do
  mkdir -p "$work/back$threads"
  "$program" -k -d -p "$threads" -C "$work/back$threads" "$work/p2/data.txt.bvz" >/dev/null 2>&1
  check "our restore with -p $threads of the -p 2 output gives the input" \
    same "$work/back$threads/data.txt" "$work/original.txt"
  "$program" -k -d -p "$threads" -C "$work/back$threads" "$work/in/twice.gz" >/dev/null 2>&1
  check "our restore with -p $threads of two gzip members gives both" \
    same "$work/back$threads/twice" "$work/twice.txt"
done

printf '[configuration]\nthreads=1\n' >"$XDG_CONFIG_HOME/brivana/brivana.ini"
compressed_with "$work/ini1"
check "threads=1 in the configuration writes the single stream" \
  same "$work/ini1/data.txt.bvz" "$work/p1/data.txt.bvz"
printf '[configuration]\nthreads=2\n' >"$XDG_CONFIG_HOME/brivana/brivana.ini"
compressed_with "$work/ini2"
check "threads=2 in the configuration writes the blocks" \
  same "$work/ini2/data.txt.bvz" "$work/p2/data.txt.bvz"
compressed_with "$work/ini2p1" -p 1
check "-p overrides the configuration" same "$work/ini2p1/data.txt.bvz" "$work/p1/data.txt.bvz"

refused() {
  "$program" -k -p "$1" "$work/in/data.txt" >/dev/null 2>&1
  [ $? -eq 1 ]
}
check "-p 0 is refused as a command-line mistake (exit 1)" refused 0
check "-p two is refused as a command-line mistake (exit 1)" refused two

finish_checks
