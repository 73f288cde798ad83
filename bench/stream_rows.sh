#!/bin/bash
# The console as a Unix tool, in wall time against pigz on two threads (best of REPEAT rounds,
# default 3, taken in rounds so that a busy spell of a shared machine slows every program of
# a row alike); higher ratios are better (pigz wall / ours):
#   - pipe:  `cat INPUT | brivana -p 2 > out.gz` against `cat INPUT | pigz -p 2 > out.gz`,
#            INPUT being text.tar of the corpus repeated to STREAM_MIB (default 64) MiB;
#   - file:  the same from the file itself (`brivana -c -p 2 INPUT`, `pigz -c -p 2 INPUT`),
#            so that the pipe's ratio can be set beside the file's;
#   - -dc:   `brivana -dc out.gz > /dev/null` against `pigz -dc out.gz > /dev/null`, of a
#            `gzip -6` copy of INPUT;
#   - tar -I: `tar -I 'brivana -p 2' -cf` of a copy of TREE (default /usr/include) against
#            `tar -I 'pigz -p 2' -cf`.
# Every output is read back and compared once. Wall time is what threads change: run it on a
# quiet machine, and run a row that looks off again.
#
# Usage: bench/stream_rows.sh [PROGRAM] [CORPUS]  (build it with `cmake --preset native &&
# cmake --build --preset native --target brivana`; the corpus comes from make_corpus.sh).
# The work folder comes from TMPDIR.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
program=$(realpath "${1:-$here/../build/native/src/brivana}")
corpus=${2:-/tmp/bench-corpus}
tree=${TREE:-/usr/include}
repeat=${REPEAT:-3}
mib=${STREAM_MIB:-64}
for tool in pigz gzip tar; do
  command -v "$tool" >/dev/null || { echo "stream_rows: $tool is missing" >&2; exit 1; }
done
[ -f "$corpus/text.tar" ] || sh "$here/make_corpus.sh" "$corpus" >/dev/null
work=$(mktemp -d "${TMPDIR:-/tmp}/stream-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config"  # our settings for this run only

input="$work/text_${mib}m.bin"
: >"$input"
while [ "$(stat -c %s "$input")" -lt $((mib * 1048576)) ]; do cat "$corpus/text.tar" >>"$input"; done
gzip -6 -n -c "$input" >"$work/input.gz"
mkdir -p "$work/tree"
(cd "$tree" && find . -type f -print0 | tar --null -T - -cf -) | tar -C "$work/tree" -xf -
tree_mib=$(du -sm --apparent-size "$work/tree" | cut -f1)

# wall SECONDS of "$@" (a shell command line), to the nanosecond clock.
wall_of() {
  local start
  start=$(date +%s%N)
  bash -c "$1" >/dev/null 2>"$work/stderr" || { cat "$work/stderr" >&2; echo "failed: $1" >&2; exit 1; }
  awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.4f", ns / 1e9 }'
}
declare -A best
# run NAME COMMAND: keeps the smallest wall time of NAME.
run() {
  local seconds
  seconds=$(wall_of "$2")
  if [ -z "${best[$1]:-}" ] || awk -v a="$seconds" -v b="${best[$1]}" 'BEGIN { exit !(a < b) }'; then
    best[$1]=$seconds
  fi
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

p=$(printf '%q' "$program")
for ((round = 0; round < repeat; ++round)); do
  run pipe_ours "cat '$input' | $p -p 2 > '$work/ours.gz'"
  run pipe_pigz "cat '$input' | pigz -p 2 > '$work/pigz.gz'"
  run file_ours "$p -c -p 2 '$input' > '$work/ours_file.gz'"
  run file_pigz "pigz -c -p 2 '$input' > '$work/pigz_file.gz'"
  run dc_ours "$p -dc '$work/input.gz' > /dev/null"
  run dc_pigz "pigz -dc '$work/input.gz' > /dev/null"
  run tar_ours "tar -I '$p -p 2' -cf '$work/ours.tar.gz' -C '$work/tree' ."
  run tar_pigz "tar -I 'pigz -p 2' -cf '$work/pigz.tar.gz' -C '$work/tree' ."
done

# The outputs, checked once.
gzip -dc "$work/ours.gz" | cmp -s - "$input" || { echo "the pipe's output differs" >&2; exit 1; }
gzip -dc "$work/ours_file.gz" | cmp -s - "$input" || { echo "-c's output differs" >&2; exit 1; }
"$program" -dc "$work/input.gz" | cmp -s - "$input" || { echo "-dc's output differs" >&2; exit 1; }
mkdir "$work/back" && tar -xzf "$work/ours.tar.gz" -C "$work/back"
diff -rq "$work/tree" "$work/back" >/dev/null || { echo "tar -I's archive differs" >&2; exit 1; }

echo "machine: $(uname -srm), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg);" \
  "input ${mib} MiB of text.tar; tree $tree, $tree_mib MiB; best of $repeat"
printf '%-34s %9s %9s %8s %10s %10s\n' row "ours s" "pigz s" "pigz/us" "ours MB" "pigz MB"
size_mb() { awk -v s="$(stat -c %s "$1")" 'BEGIN { printf "%.1f", s / 1048576 }'; }
row() {  # row NAME LABEL OURS_OUT PIGZ_OUT
  printf '%-34s %9s %9s %8s %10s %10s\n' "$2" "${best[${1}_ours]}" "${best[${1}_pigz]}" \
    "$(ratio "${best[${1}_pigz]}" "${best[${1}_ours]}")" "${3:--}" "${4:--}"
}
row pipe "producer | -p 2 > out.gz" "$(size_mb "$work/ours.gz")" "$(size_mb "$work/pigz.gz")"
row file "-c -p 2 FILE > out.gz" "$(size_mb "$work/ours_file.gz")" "$(size_mb "$work/pigz_file.gz")"
row dc "-dc gzip-6 file > /dev/null"
row tar "tar -I '... -p 2' -cf (tree)" "$(size_mb "$work/ours.tar.gz")" "$(size_mb "$work/pigz.tar.gz")"
