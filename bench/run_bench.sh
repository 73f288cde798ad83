#!/bin/sh
# Ours against the peers on the corpus of make_corpus.sh, in one run: GNU gzip, stock zlib
# (through the shared zstream.c yardstick) and libdeflate-gzip. For each file:
#   - compression at levels 1, 6 and 9: the size ratio to zlib and to gzip, and the speed
#     ratio (CPU time user + system of the whole process, file to file; > 1 means ours is
#     faster) to zlib, gzip and libdeflate;
#   - restore of a gzip -6 file (the same input for everyone: the file four times over, so
#     that the CPU time is long enough to compare);
#   - peak resident memory (/usr/bin/time) of ours and of zlib;
#   - restore of the file compressed by xz, bzip2 and zstd: the speed ratio to the same tool;
#   - extraction of one archive of the corpus files in TAR, ZIP and ARJ form: the speed ratio
#     to GNU tar, unzip and arj (in the spd/zl column, > 1 means ours is faster).
# Then callgrind's instructions per input byte on text.tar (compress -6 and restore) for
# ours and zlib (set CALLGRIND=0 to skip it), and the machine line. MEMORY=1 adds our peak
# memory on inputs of 100 MiB and 1 GiB (text.tar repeated, made in the work directory and
# deleted at the end), compressed at level 1 and restored, and a ZIP64 archive holding a
# 4700 MiB member (zeros) extracted. Every figure is the
# best of REPEAT runs (default 3), taken in rounds over the programs of a row: CPU time is
# less noisy than wall time on a shared machine, and instruction counts do not depend on the
# load at all.
# Not a test: it never fails on the figures, only when a restore differs.
#
#   bench/run_bench.sh [BRIVANA_PROGRAM] [CORPUS_DIR]
#
# The program defaults to build/native/src/brivana (cmake --preset native && cmake --build
# --preset native --target brivana); the corpus is built into /tmp/bench-corpus when absent,
# the zlib yardstick is compiled from ZSTREAM_SOURCE (default: the shared folder beside the
# repository, ../shared/bench/zstream.c).
set -eu
HERE=$(cd "$(dirname "$0")" && pwd)
PROGRAM=$(realpath "${1:-$HERE/../build/native/src/brivana}")
CORPUS=${2:-/tmp/bench-corpus}
ZSTREAM_SOURCE=${ZSTREAM_SOURCE:-$HERE/../../shared/bench/zstream.c}
REPEAT=${REPEAT:-3}
CALLGRIND=${CALLGRIND:-1}
MEMORY=${MEMORY:-0}
SMALL_FILES=${SMALL_FILES:-500}
SMALL_ONLY=${SMALL_ONLY:-0}
FILES=${FILES:-text.tar bin.tar log.txt random.bin}
[ -x "$PROGRAM" ] || { echo "no program at $PROGRAM" >&2; exit 2; }
# The rows against the single-threaded peers run ours on one thread too; a program older
# than the threads option has only the one.
ONE_THREAD=
"$PROGRAM" --help 2>&1 | grep -q -- '--processes' && ONE_THREAD="-p 1"
[ -f "$CORPUS/text.tar" ] || sh "$HERE/make_corpus.sh" "$CORPUS" >/dev/null

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
# Our settings for this run only: a fresh configuration, inputs kept.
export XDG_CONFIG_HOME="$WORK/config"
ZSTREAM="$WORK/zstream"
[ "$SMALL_ONLY" = 1 ] || [ "${TODAY_ONLY:-0}" = 1 ] || gcc -O2 -o "$ZSTREAM" "$ZSTREAM_SOURCE" -lz

# CPU time from perf's task clock where perf works (to the microsecond); otherwise from
# /usr/bin/time, whose user and system times come in hundredths of a second.
if perf stat -x, -e task-clock -o /dev/null true >/dev/null 2>&1; then PERF=1; else PERF=0; fi

# run_once COMMAND...: runs COMMAND with a fresh $WORK/out; the peak KB into $WORK/time's
# third field, the CPU seconds (user + system) into $cpu.
run_once() {
  rm -rf "$WORK/out"; mkdir -p "$WORK/out"
  /usr/bin/time -o "$WORK/time" -f '%U %S %M' "$@" >/dev/null 2>"$WORK/stderr" ||
    { cat "$WORK/stderr" >&2; echo "failed: $*" >&2; exit 1; }
  read -r u s kb < "$WORK/time"
  cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.3f", u + s }')
  [ "$PERF" = 1 ] || return 0
  rm -rf "$WORK/out"; mkdir -p "$WORK/out"
  perf stat -x, -e task-clock -o "$WORK/perf" "$@" >/dev/null 2>"$WORK/stderr" ||
    { cat "$WORK/stderr" >&2; echo "failed: $*" >&2; exit 1; }
  cpu=$(awk -F, '/task-clock/ { printf "%.4f", $1 / 1000 }' "$WORK/perf")
}

# measure NAME COMMAND...: runs COMMAND once (output to a fresh $WORK/out) and keeps in
# $WORK/NAME, as "cpu peak_kb", the smallest CPU time and peak KB since `forget NAME...`.
# The rows below go round all their programs REPEAT times, so that a busy spell of a shared
# machine slows every program of a row alike instead of one of them.
measure() {
  name=$1; shift
  run_once "$@"
  if [ -f "$WORK/$name" ]; then
    read -r best_cpu best_kb < "$WORK/$name"
    awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }' || cpu=$best_cpu
    [ "$kb" -lt "$best_kb" ] || kb=$best_kb
  fi
  echo "$cpu $kb" > "$WORK/$name"
}
forget() { for name in "$@"; do rm -f "$WORK/$name"; done; }
rounds() { seq "$REPEAT"; }

cpu_of() { cut -d' ' -f1 "$WORK/$1"; }
kb_of() { cut -d' ' -f2 "$WORK/$1"; }
# ratio A B: A / B with two decimals.
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.3f", a / b; else printf "-" }'; }

# Restore of today's formats: each file compressed by xz, bzip2 and zstd at their default
# levels, restored by ours (one thread, as the tools) and by the same tool (-d), file to file.
# The same libraries decode in both: the ratio shows what our reading and writing around
# them costs (speed = tool CPU / our CPU; 1 is parity, > 1 means ours is faster).
# TODAY_ONLY=1 runs the machine line and these rows only.
today_rows() {
  echo "today's formats: speed = tool CPU / our CPU (higher is better)"
  printf '%-11s %-8s %9s %9s %9s %8s %8s %8s\n' file op "in MB" "ours s" "tool s" speed \
    "ours KB" "tool KB"
  mkdir -p "$WORK/in"
  for name in $FILES; do
    file=$(echo "$name" | sed 's/\.tar$/_tar.bin/')
    src="$WORK/in/$file"
    cp "$CORPUS/$name" "$src"
    for suffix in xz bz2 zst; do
      case $suffix in
        xz) tool=xz ;;
        bz2) tool=bzip2 ;;
        zst) tool="zstd -q" ;;
      esac
      $tool -c "$src" > "$src.$suffix"
      forget ours tool
      for round in $(rounds); do
        measure ours "$PROGRAM" -k -d $ONE_THREAD -C "$WORK/out" "$src.$suffix"
        cmp -s "$WORK/out/$file" "$src" ||
          { echo "our restore of $file.$suffix differs" >&2; exit 1; }
        measure tool sh -c "$tool -d -c '$src.$suffix' > '$WORK/out/t'"
      done
      printf '%-11s %-8s %9.2f %9s %9s %8s %8d %8d\n' "$file" "-d .$suffix" \
        "$(awk -v s="$(stat -c %s "$src.$suffix")" 'BEGIN { print s / 1048576 }')" \
        "$(cpu_of ours)" "$(cpu_of tool)" "$(ratio "$(cpu_of tool)" "$(cpu_of ours)")" \
        "$(kb_of ours)" "$(kb_of tool)"
      rm -f "$src.$suffix"
    done
    rm -f "$src"
  done
}

echo "machine: $(uname -srm), $(nproc) CPUs, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 |
  sed 's/^ *//'), load $(cut -d' ' -f1-3 /proc/loadavg); CPU time from $(
  [ "$PERF" = 1 ] && echo "perf's task clock" || echo "/usr/bin/time")"

if [ "${TODAY_ONLY:-0}" = 1 ]; then today_rows; exit 0; fi
# Many small files, inputs kept and inputs destroyed (each output flushed before its input
# goes). The inputs are made again before every run, outside the time taken.
# wall_once NAME COMMAND...: runs COMMAND with the fresh inputs as its last arguments and keeps
# in $WORK/NAME, as "wall cpu", the smallest wall and CPU seconds since `forget NAME`.
wall_once() {
  name=$1; shift
  rm -rf "$WORK/out" "$WORK/small"; mkdir -p "$WORK/out"; cp -r "$WORK/small.orig" "$WORK/small"
  sync
  /usr/bin/time -o "$WORK/time" -f '%e %U %S' "$@" "$WORK/small"/* >/dev/null 2>"$WORK/stderr" ||
    { cat "$WORK/stderr" >&2; echo "failed: $*" >&2; exit 1; }
  read -r wall u s < "$WORK/time"
  cpu=$(awk -v u="$u" -v s="$s" 'BEGIN { printf "%.2f", u + s }')
  if [ -f "$WORK/$name" ]; then
    read -r best_wall best_cpu < "$WORK/$name"
    awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }' || wall=$best_wall
    awk -v a="$cpu" -v b="$best_cpu" 'BEGIN { exit !(a < b) }' || cpu=$best_cpu
  fi
  echo "$wall $cpu" > "$WORK/$name"
}
mkdir -p "$WORK/small.orig"
head -c $((SMALL_FILES * 4096)) "$CORPUS/log.txt" | split -b 4096 -d -a 5 - "$WORK/small.orig/f"
forget keep destroy
for round in $(rounds); do
  wall_once keep "$PROGRAM" -k -C "$WORK/out"
  wall_once destroy "$PROGRAM" -C "$WORK/out"
  [ -z "$(ls "$WORK/small")" ] || { echo "destroy left inputs behind" >&2; exit 1; }
done
read -r keep_wall keep_cpu < "$WORK/keep"
read -r destroy_wall destroy_cpu < "$WORK/destroy"
filesystem=$(df -T "$WORK" | awk 'NR == 2 { print $2 }')
echo "small files: $SMALL_FILES x 4 KB compressed (on $filesystem): inputs kept" \
  "$keep_wall s wall $keep_cpu s CPU; destroyed, outputs flushed first $destroy_wall s wall" \
  "$destroy_cpu s CPU; wall destroyed / kept $(ratio "$destroy_wall" "$keep_wall")"
rm -rf "$WORK/small.orig" "$WORK/small" "$WORK/out"
[ "$SMALL_ONLY" = 1 ] && exit 0

# Parallel compression, on inputs of at least PARALLEL_MIB (default 64) MiB: the corpus
# file repeated. Wall time here, as threads are what it is about: ours on 2 threads against
# ours on 1, against pigz on 2 and against libdeflate-gzip (one thread); the size on 2
# threads against 1 at every level; our peak memory on 2 threads. Every output is restored
# by gzip and compared. Then the restore of a gzip -6 copy (op -d), ours on 2 threads (the
# pipeline) against the same peers. PARALLEL=0 skips these rows, PARALLEL_ONLY=1 runs only them.
# measure_wall NAME COMMAND...: as measure, with "wall peak_kb" kept in $WORK/NAME. The wall
# time comes from the clock in nanoseconds around the run (/usr/bin/time gives hundredths
# of a second, too coarse for the restores' tenths).
measure_wall() {
  name=$1; shift
  rm -rf "$WORK/out"; mkdir -p "$WORK/out"
  start=$(date +%s%N)
  /usr/bin/time -o "$WORK/time" -f '%M' "$@" >/dev/null 2>"$WORK/stderr" ||
    { cat "$WORK/stderr" >&2; echo "failed: $*" >&2; exit 1; }
  wall=$(awk -v ns=$(($(date +%s%N) - start)) 'BEGIN { printf "%.4f", ns / 1e9 }')
  read -r kb < "$WORK/time"
  if [ -f "$WORK/$name" ]; then
    read -r best_wall best_kb < "$WORK/$name"
    awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }' || wall=$best_wall
    [ "$kb" -lt "$best_kb" ] || kb=$best_kb
  fi
  echo "$wall $kb" > "$WORK/$name"
}
# restores_to GZ FILE: gzip restores GZ to exactly FILE.
restores_to() { gzip -dc "$1" | cmp -s - "$2"; }
if [ "${PARALLEL:-1}" = 1 ]; then
  mib=${PARALLEL_MIB:-64}
  echo "parallel: wall = peer wall / our wall on 2 threads (higher is better); size = ours on" \
    "2 threads / ours on 1 thread"
  printf '%-15s %-4s %8s %9s %9s %9s %9s %9s %9s\n' file op "size2/1" "wall1/2" "wall pz/2" \
    "wall ld/2" "ours2 s" "ours2 KB" "pigz KB"
  mkdir -p "$WORK/in"
  for name in text.tar bin.tar; do
    big="$WORK/in/$(echo "$name" | sed 's/\.tar$//')_${mib}m.bin"
    : > "$big"
    while [ "$(stat -c %s "$big")" -lt $((mib * 1048576)) ]; do cat "$CORPUS/$name" >> "$big"; done
    for level in 1 6 9; do
      forget one two pigz ldf
      for round in $(rounds); do
        measure_wall one "$PROGRAM" -k -$level -p 1 -C "$WORK/out" "$big"
        one_size=$(stat -c %s "$WORK/out/$(basename "$big").bvz")
        measure_wall two "$PROGRAM" -k -$level -p 2 -C "$WORK/out" "$big"
        two_size=$(stat -c %s "$WORK/out/$(basename "$big").bvz")
        restores_to "$WORK/out/$(basename "$big").bvz" "$big" ||
          { echo "gzip does not restore our 2-thread output of $name" >&2; exit 1; }
        if [ "$level" = 6 ]; then
          measure_wall pigz sh -c "pigz -6 -p 2 -c '$big' > '$WORK/out/p.gz'"
          measure_wall ldf sh -c "libdeflate-gzip -6 -c '$big' > '$WORK/out/l.gz'"
        fi
      done
      two_wall=$(cpu_of two)
      printf '%-15s %-4s %8s %9s %9s %9s %9s %9s %9s\n' "$(basename "$big")" "-$level" \
        "$(ratio "$two_size" "$one_size")" "$(ratio "$(cpu_of one)" "$two_wall")" \
        "$([ "$level" = 6 ] && ratio "$(cpu_of pigz)" "$two_wall" || echo -)" \
        "$([ "$level" = 6 ] && ratio "$(cpu_of ldf)" "$two_wall" || echo -)" "$two_wall" \
        "$(kb_of two)" "$([ "$level" = 6 ] && kb_of pigz || echo -)"
    done
    # Restore of one gzip -6 file (op -d): ours on 2 threads, through the pipeline, against
    # ours on 1, pigz -d and libdeflate-gzip -d.
    gzip -n -6 -c "$big" > "$big.gz"
    forget one two pigz ldf
    for round in $(rounds); do
      measure_wall two "$PROGRAM" -k -d -p 2 -C "$WORK/out" "$big.gz"
      cmp -s "$WORK/out/$(basename "$big")" "$big" ||
        { echo "our 2-thread restore of $name differs" >&2; exit 1; }
      measure_wall one "$PROGRAM" -k -d -p 1 -C "$WORK/out" "$big.gz"
      measure_wall pigz sh -c "pigz -d -p 2 -c '$big.gz' > '$WORK/out/p'"
      measure_wall ldf sh -c "libdeflate-gzip -d -c '$big.gz' > '$WORK/out/l'"
    done
    two_wall=$(cpu_of two)
    printf '%-15s %-4s %8s %9s %9s %9s %9s %9s %9s\n' "$(basename "$big")" "-d" - \
      "$(ratio "$(cpu_of one)" "$two_wall")" "$(ratio "$(cpu_of pigz)" "$two_wall")" \
      "$(ratio "$(cpu_of ldf)" "$two_wall")" "$two_wall" "$(kb_of two)" "$(kb_of pigz)"
    rm -f "$big" "$big.gz"
  done
fi
[ "${PARALLEL_ONLY:-0}" = 1 ] && exit 0

# The ZIP rows: archives of a tree of many files made, extracted and added to, against
# Info-ZIP and 7-Zip (bench/zip_rows.sh, which also runs alone). ZIP=0 skips them.
[ "${ZIP:-1}" = 1 ] && sh "$HERE/zip_rows.sh" "$PROGRAM"

echo "ratios: size = ours / peer (lower is better); speed = peer CPU / our CPU (higher is better)"
printf '%-11s %-8s %9s %8s %8s %8s %8s %8s %8s %8s\n' file op "ours MB" "size/zl" "size/gz" \
  "spd/zl" "spd/gz" "spd/ldf" "ours KB" "zlib KB"
mkdir -p "$WORK/in"
for name in $FILES; do
  # A dropped .tar goes to the archive explorer: the tars are compressed under another name.
  file=$(echo "$name" | sed 's/\.tar$/_tar.bin/')
  src="$WORK/in/$file"
  cp "$CORPUS/$name" "$src"
  for level in 1 6 9; do
    forget ours zlib gzip ldf
    for round in $(rounds); do
      measure ours "$PROGRAM" -k -$level $ONE_THREAD -C "$WORK/out" "$src"
      ours_size=$(stat -c %s "$WORK/out/$file.bvz")
      measure zlib "$ZSTREAM" -c "$level" "$src" "$WORK/out/z.gz"
      zlib_size=$(stat -c %s "$WORK/out/z.gz")
      measure gzip sh -c "gzip -n -$level -c '$src' > '$WORK/out/g.gz'"
      gzip_size=$(stat -c %s "$WORK/out/g.gz")
      measure ldf sh -c "libdeflate-gzip -n -$level -c '$src' > '$WORK/out/l.gz'"
    done
    printf '%-11s %-8s %9.2f %8s %8s %8s %8s %8s %8d %8d\n' "$file" "-$level" \
      "$(awk -v s="$ours_size" 'BEGIN { print s / 1048576 }')" \
      "$(ratio "$ours_size" "$zlib_size")" "$(ratio "$ours_size" "$gzip_size")" \
      "$(ratio "$(cpu_of zlib)" "$(cpu_of ours)")" "$(ratio "$(cpu_of gzip)" "$(cpu_of ours)")" \
      "$(ratio "$(cpu_of ldf)" "$(cpu_of ours)")" "$(kb_of ours)" "$(kb_of zlib)"
  done
  # Restore of one gzip -6 file by everyone.
  cat "$src" "$src" "$src" "$src" > "$WORK/in/$file.4"
  mv "$WORK/in/$file.4" "$src"
  gzip -n -6 -c "$src" > "$WORK/in/$file.gz"
  forget ours zlib gzip ldf
  for round in $(rounds); do
    measure ours "$PROGRAM" -k -d $ONE_THREAD -C "$WORK/out" "$WORK/in/$file.gz"
    cmp -s "$WORK/out/$file" "$src" || { echo "our restore of $file differs" >&2; exit 1; }
    measure zlib "$ZSTREAM" -d "$WORK/in/$file.gz" "$WORK/out/z"
    cmp -s "$WORK/out/z" "$src" || { echo "zlib restore of $file differs" >&2; exit 1; }
    measure gzip sh -c "gzip -d -c '$WORK/in/$file.gz' > '$WORK/out/g'"
    measure ldf sh -c "libdeflate-gzip -d -c '$WORK/in/$file.gz' > '$WORK/out/l'"
  done
  printf '%-11s %-8s %9s %8s %8s %8s %8s %8s %8d %8d\n' "$file" restore - - - \
    "$(ratio "$(cpu_of zlib)" "$(cpu_of ours)")" "$(ratio "$(cpu_of gzip)" "$(cpu_of ours)")" \
    "$(ratio "$(cpu_of ldf)" "$(cpu_of ours)")" "$(kb_of ours)" "$(kb_of zlib)"
  rm -f "$src" "$WORK/in/$file.gz"
done

today_rows

# Extraction of one large archive of the corpus files, made by each format's own tool, by
# ours (brivana -x) and by that tool; the extracted files must match.
mkdir -p "$WORK/members"
for name in $FILES; do cp "$CORPUS/$name" "$WORK/members/"; done
(cd "$WORK/members" && tar cf "$WORK/in/big.tar" $FILES && zip -q -6 "$WORK/in/big.zip" $FILES &&
  arj a -y -m1 "$WORK/in/big.arj" $FILES >/dev/null)
# extracted_same DIR: every member extracted into DIR is byte-identical.
extracted_same() {
  for name in $FILES; do cmp -s "$1/$name" "$WORK/members/$name" || return 1; done
}
for kind in tar zip arj; do
  archive="$WORK/in/big.$kind"
  forget ours peer
  for round in $(rounds); do
    measure ours "$PROGRAM" -x "$archive" -C "$WORK/out"
    extracted_same "$WORK/out" || { echo "our extraction of big.$kind differs" >&2; exit 1; }
    case $kind in
      tar) measure peer tar -xf "$archive" -C "$WORK/out" ;;
      zip) measure peer unzip -q -o "$archive" -d "$WORK/out" ;;
      arj) measure peer sh -c "cd '$WORK/out' && arj x -y '$archive'" ;;
    esac
    extracted_same "$WORK/out" || { echo "the peer's extraction of big.$kind differs" >&2; exit 1; }
  done
  printf '%-11s %-8s %9.2f %8s %8s %8s %8s %8s %8d %8s   (peer: %s)\n' "big.$kind" extract \
    "$(awk -v s="$(stat -c %s "$archive")" 'BEGIN { print s / 1048576 }')" - - \
    "$(ratio "$(cpu_of peer)" "$(cpu_of ours)")" - - "$(kb_of ours)" - \
    "$(case $kind in tar) echo GNU tar ;; zip) echo unzip ;; arj) echo arj ;; esac)"
done
rm -rf "$WORK/members" "$WORK/in"/big.*

if [ "$MEMORY" = 1 ]; then
  PERF=0  # only the peak is read here, and these outputs go beside their inputs
  for mib in 100 1024; do
    big="$WORK/in/big_${mib}.bin"
    while [ "$(stat -c %s "$big" 2>/dev/null || echo 0)" -lt $((mib * 1048576)) ]; do
      cat "$CORPUS/text.tar" >> "$big"
    done
    truncate -s $((mib * 1048576)) "$big"
    forget ours
    measure ours "$PROGRAM" -k -1 $ONE_THREAD -C "$WORK/in" "$big"
    compress_kb=$(kb_of ours)
    forget ours
    rm -f "$big.bvz"  # an output in the way would be kept, and nothing measured
    measure ours "$PROGRAM" -k -1 -p 2 -C "$WORK/in" "$big"
    compress2_kb=$(kb_of ours)
    rm -f "$big.1"; mv "$big" "$big.1"
    forget ours
    measure ours "$PROGRAM" -k -d -C "$WORK/in" "$big.bvz"
    cmp -s "$big" "$big.1" || { echo "restore of the $mib MiB input differs" >&2; exit 1; }
    echo "peak memory on $mib MiB: compress -1 $compress_kb KB (2 threads: $compress2_kb KB)," \
      "restore $(kb_of ours) KB"
    rm -f "$big" "$big.1" "$big.bvz"
  done
  # A ZIP64 member past 4 GiB: zeros from a sparse file, deflated by Info-ZIP (-fz), extracted
  # by ours; the peak must stay that of a small archive, whatever the member's size.
  zeros="$WORK/in/zeros.bin"
  truncate -s 4700M "$zeros"
  (cd "$WORK/in" && zip -q -fz zip64.zip zeros.bin)
  rm -f "$zeros"
  forget ours
  measure ours "$PROGRAM" -x "$WORK/in/zip64.zip" -C "$WORK/out"
  [ "$(stat -c %s "$WORK/out/zeros.bin")" = $((4700 * 1048576)) ] &&
    [ -z "$(tr -d '\0' < "$WORK/out/zeros.bin" | head -c 1)" ] ||
    { echo "our extraction of the ZIP64 member differs" >&2; exit 1; }
  echo "ZIP64 member of 4700 MiB: extracted in $(cpu_of ours) s CPU, peak $(kb_of ours) KB"
  rm -rf "$WORK/out" "$WORK/in/zip64.zip"
fi

[ "$CALLGRIND" = 1 ] || exit 0
# instructions COMMAND...: the total instruction count callgrind reports for COMMAND.
instructions() {
  rm -rf "$WORK/out"; mkdir -p "$WORK/out"
  valgrind --tool=callgrind --callgrind-out-file="$WORK/cg.out" "$@" >/dev/null 2>"$WORK/cg.err"
  sed -n 's/^summary: //p' "$WORK/cg.out"
}
src="$WORK/in/text_tar.bin"
cp "$CORPUS/text.tar" "$src"
bytes=$(stat -c %s "$src")
gzip -n -6 -c "$src" > "$WORK/in/text.gz"
per_byte() { awk -v i="$1" -v b="$bytes" 'BEGIN { printf "%.1f", i / b }'; }
oc=$(instructions "$PROGRAM" -k -6 $ONE_THREAD -C "$WORK/out" "$src")
zc=$(instructions "$ZSTREAM" -c 6 "$src" "$WORK/out/z.gz")
od=$(instructions "$PROGRAM" -k -d -C "$WORK/out" "$WORK/in/text.gz")
zd=$(instructions "$ZSTREAM" -d "$WORK/in/text.gz" "$WORK/out/z")
echo "instructions per byte of text.tar (callgrind): compress -6 ours $(per_byte "$oc")," \
  "zlib $(per_byte "$zc"); restore ours $(per_byte "$od"), zlib $(per_byte "$zd")"
