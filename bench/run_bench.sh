#!/bin/sh
# Compares our compression (levels 1, 6, 9) and restore with GNU gzip on the corpus of
# make_corpus.sh, in one run: for each file and level the compressed size ratio
# (ours / gzip), the CPU time ratio (user + system, ours / gzip), the wall-time ratio and
# the peak resident memory of both. Not a test: it never fails on the figures.
#
#   bench/run_bench.sh [BRIVANA_PROGRAM] [CORPUS_DIR]
#
# The program defaults to build/native/src/brivana (cmake --preset native && cmake --build
# --preset native --target brivana); the corpus is built into /tmp/bench-corpus when absent.
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM=${1:-$HERE/../build/native/src/brivana}
CORPUS=${2:-/tmp/bench-corpus}
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM" >&2; exit 2; }
[ -f "$CORPUS/text.tar" ] || sh "$HERE/make_corpus.sh" "$CORPUS" >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Our settings for this run only: a fresh configuration, inputs kept.
export XDG_CONFIG_HOME="$WORK/config"

# measure OUTFILE COMMAND...: runs COMMAND, appends "cpu wall peak_kb" to OUTFILE.
measure() {
  out=$1; shift
  /usr/bin/time -o "$WORK/time" -f '%U %S %e %M' "$@" >/dev/null 2>"$WORK/stderr" ||
    { cat "$WORK/stderr" >&2; echo "failed: $*" >&2; exit 1; }
  awk '{ printf "%.3f %.3f %d\n", $1 + $2, $3, $4 }' "$WORK/time" > "$out"
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else printf "-" }'; }

printf '%-11s %-7s %10s %10s %6s %6s %6s %9s %9s\n' file op ours gzip size cpu wall "peak KB" "gzip KB"
mkdir -p "$WORK/in"
for name in text.tar bin.tar random.bin log.txt small.txt; do
  # A dropped .tar goes to the archive explorer: the tars are compressed under another name.
  file=$(echo "$name" | sed 's/\.tar$/_tar.bin/')
  src="$WORK/in/$file"
  cp "$CORPUS/$name" "$src"
  for level in 1 6 9; do
    rm -rf "$WORK/ours" "$WORK/gzip"
    mkdir -p "$WORK/ours" "$WORK/gzip"
    cp "$src" "$WORK/gzip/$file"
    measure "$WORK/m_ours" "$PROGRAM" -k -$level -C "$WORK/ours" "$src"
    measure "$WORK/m_gzip" gzip -k -f -$level "$WORK/gzip/$file"
    ours_size=$(stat -c %s "$WORK/ours/$file.bvz")
    gzip_size=$(stat -c %s "$WORK/gzip/$file.gz")
    read -r oc ow om < "$WORK/m_ours"
    read -r gc gw gm < "$WORK/m_gzip"
    printf '%-11s %-7s %10d %10d %6s %6s %6s %9d %9d\n' "$file" "-$level" "$ours_size" \
      "$gzip_size" "$(ratio "$ours_size" "$gzip_size")" "$(ratio "$oc" "$gc")" \
      "$(ratio "$ow" "$gw")" "$om" "$gm"
  done
  # Restore of the level-9 files, each by its own program.
  mkdir -p "$WORK/ours/back"
  rm -f "$WORK/gzip/$file"
  measure "$WORK/m_ours" "$PROGRAM" -k -d -C "$WORK/ours/back" "$WORK/ours/$file.bvz"
  measure "$WORK/m_gzip" gzip -d -k -f "$WORK/gzip/$file.gz"
  cmp -s "$WORK/ours/back/$file" "$src" || { echo "restore of $file differs" >&2; exit 1; }
  cmp -s "$WORK/gzip/$file" "$src" || { echo "gzip restore of $file differs" >&2; exit 1; }
  read -r oc ow om < "$WORK/m_ours"
  read -r gc gw gm < "$WORK/m_gzip"
  printf '%-11s %-7s %10s %10s %6s %6s %6s %9d %9d\n' "$file" restore - - - \
    "$(ratio "$oc" "$gc")" "$(ratio "$ow" "$gw")" "$om" "$gm"
done
