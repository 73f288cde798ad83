#!/bin/sh
# ZIP archives of a tree of many files of mixed sizes (a copy of /usr/include, links
# followed), ours against the peers, in wall time (threads are what the rows are about, so
# they need a quiet machine to mean anything):
#   - making the archive at -6: ours on 2 threads (-p 2) against Info-ZIP `zip -r -6` and
#     7-Zip `7zz a -tzip -mx=1 -mmt=2`, with the sizes;
#   - extracting our archive: ours (`-x`) against `unzip`, the trees compared;
#   - adding one file of 1 MiB to our archive, against making the archive anew;
#   - our peak memory (/usr/bin/time) while making and while extracting.
# Every figure is the best of REPEAT runs (default 3), taken in rounds over the programs of a
# row. Not a test: it fails only when an archive does not read back.
#
#   bench/zip_rows.sh [BRIVANA_PROGRAM] [TREE]
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(realpath "${1:-$HERE/../build/native/src/brivana}")
TREE=${2:-/usr/include}
REPEAT=${REPEAT:-3}
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM" >&2; exit 2; }
for tool in zip unzip 7zz; do
  command -v "$tool" >/dev/null || { echo "zip rows: $tool is missing" >&2; exit 2; }
done

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export XDG_CONFIG_HOME="$WORK/config"
cd "$WORK"
# Links followed, as a user's copy of the tree would have them; dangling ones are left out.
cp -rL "$TREE" tree 2>/dev/null || true
files=$(find tree -type f | wc -l)
mb=$(du -sb tree | awk '{ printf "%.0f", $1 / 1048576 }')
head -c 1048576 /dev/urandom | od -An -tx1 | head -c 1048576 > one_mib.txt

# wall NAME COMMAND...: runs COMMAND (its output into a fresh out/) and keeps in NAME.best,
# as "seconds peak_kb", the smallest wall time and peak since `forget NAME...`.
wall() {
  name=$1; shift
  rm -rf out; mkdir out
  start=$(date +%s%N)
  /usr/bin/time -o time.txt -f '%M' "$@" >/dev/null 2>stderr.txt ||
    { cat stderr.txt >&2; echo "failed: $*" >&2; exit 1; }
  seconds=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.3f", ns / 1e9 }')
  read -r kb < time.txt
  if [ -f "$name.best" ]; then
    read -r best_seconds best_kb < "$name.best"
    awk -v a="$seconds" -v b="$best_seconds" 'BEGIN { exit !(a < b) }' || seconds=$best_seconds
    [ "$kb" -lt "$best_kb" ] || kb=$best_kb
  fi
  echo "$seconds $kb" > "$name.best"
}
forget() { for name in "$@"; do rm -f "$name.best"; done; }
seconds_of() { cut -d' ' -f1 "$1.best"; }
kb_of() { cut -d' ' -f2 "$1.best"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "zip rows: $files files, $mb MB ($TREE); wall seconds, best of $REPEAT"
forget ours zip 7zz
for round in $(seq "$REPEAT"); do
  wall ours "$PROGRAM" --add out/ours.zip tree -6 -p 2
  cp out/ours.zip ours.zip
  wall zip zip -q -r -6 out/zip.zip tree
  zip_size=$(stat -c %s out/zip.zip)
  wall 7zz 7zz a -tzip -mx=1 -mmt=2 out/7zz.zip tree
  seven_size=$(stat -c %s out/7zz.zip)
done
unzip -tq ours.zip >/dev/null || { echo "unzip does not pass our archive" >&2; exit 1; }
ours_size=$(stat -c %s ours.zip)
printf '%-34s %8s %8s %9s %10s %10s %10s\n' row "ours s" "peer s" "faster" "ours B" \
  "peer B" "size/peer"
printf '%-34s %8s %8s %9s %10s %10s %10s\n' "make -6 -p 2 / zip -r -6" "$(seconds_of ours)" \
  "$(seconds_of zip)" "$(ratio "$(seconds_of zip)" "$(seconds_of ours)")x" "$ours_size" \
  "$zip_size" "$(ratio "$ours_size" "$zip_size")"
printf '%-34s %8s %8s %9s %10s %10s %10s\n' "make -6 -p 2 / 7zz -mx=1 -mmt=2" \
  "$(seconds_of ours)" "$(seconds_of 7zz)" "$(ratio "$(seconds_of 7zz)" "$(seconds_of ours)")x" \
  "$ours_size" "$seven_size" "$(ratio "$ours_size" "$seven_size")"
make_kb=$(kb_of ours)
make_seconds=$(seconds_of ours)

forget ours unzip
for round in $(seq "$REPEAT"); do
  wall ours "$PROGRAM" -x ours.zip -C out
  diff -r tree out/tree >/dev/null || { echo "our extraction differs from the tree" >&2; exit 1; }
  wall unzip unzip -q ours.zip -d out
done
printf '%-34s %8s %8s %9s\n' "extract ours.zip / unzip" "$(seconds_of ours)" \
  "$(seconds_of unzip)" "$(ratio "$(seconds_of unzip)" "$(seconds_of ours)")x"
extract_kb=$(kb_of ours)

forget add
for round in $(seq "$REPEAT"); do
  mkdir -p adding && cp ours.zip adding/ours.zip
  wall add "$PROGRAM" --add adding/ours.zip one_mib.txt -6 -p 2
  unzip -p adding/ours.zip one_mib.txt | cmp -s - one_mib.txt ||
    { echo "the added file does not read back" >&2; exit 1; }
done
printf '%-34s %8s %8s %9s\n' "add 1 MiB / make anew" "$(seconds_of add)" "$make_seconds" \
  "$(ratio "$make_seconds" "$(seconds_of add)")x"
echo "peak memory (2 threads): make $make_kb KB, extract $extract_kb KB"
