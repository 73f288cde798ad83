#!/usr/bin/env bash
# Builds the fuzz targets (clang, ASan + UBSan) and fuzzes each for a while.
#
#   scripts/fuzz.sh [-t SECONDS] [--replay-only] [TARGET...]
#
# TARGET is a name such as "tar_extract" (the program fuzz_tar_extract); default: all.
# Every run starts with the committed seeds of fuzz/corpus/<target>/ plus what earlier runs
# found (build/fuzz/corpus/<target>/, not committed). First every regression file of
# fuzz/regressions/<target>/ is replayed; then the target runs for SECONDS (default 60).
# A crash, leak, time-out or memory blow-up found while fuzzing is copied into
# fuzz/regressions/<target>/ so that it is replayed from then on (commit it with its fix).
# Ends with one line per target and a non-zero status when anything failed.
set -uo pipefail
cd "$(dirname "$0")/.."
# Absolute paths throughout: the targets run in scratch folders of their own.
root="$PWD"

seconds=60
replay_only=0
targets=()
while [ $# -gt 0 ]; do
  case "$1" in
    -t) seconds="$2"; shift 2 ;;
    --replay-only) replay_only=1; shift ;;
    -h|--help) sed -n '2,12p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done

jobs="$(nproc)"
echo "== fuzz: build"
cmake --preset fuzz >/dev/null || exit 1
cmake --build --preset fuzz --target fuzz_all -j "$jobs" >/dev/null || {
  echo "fuzz: the build failed"; cmake --build --preset fuzz --target fuzz_all -j 1 | tail -30
  exit 1
}

bin="$root/build/fuzz/fuzz"
if [ ${#targets[@]} -eq 0 ]; then
  for program in "$bin"/fuzz_*; do
    [ -x "$program" ] && targets+=("$(basename "$program" | sed 's/^fuzz_//')")
  done
fi

# Limits for every run: a single input taking 10 s is a hang, 2 GB of memory a blow-up, and
# a single allocation over 64 MB breaks the fixed bound every decoder keeps to. The library
# decoders (xz, lzma, zstd) may reserve up to their set limit of 256 MiB at once, no more.
common=(-timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
malloc_limit() {
  case "$1" in
    library_decoders) echo -malloc_limit_mb=256 ;;
    *) echo -malloc_limit_mb=64 ;;
  esac
}

status=0
summary=()
for target in "${targets[@]}"; do
  program="$bin/fuzz_$target"
  if [ ! -x "$program" ]; then
    summary+=("$(printf '%-16s missing program' "$target")"); status=1; continue
  fi
  log="build/fuzz/logs/$target.log"
  mkdir -p build/fuzz/logs
  : >"$log"

  # Replay: every kept crash must now pass.
  regressions=("$root"/fuzz/regressions/"$target"/*)
  replayed=0
  replay_result=ok
  if [ -e "${regressions[0]}" ]; then
    replayed=${#regressions[@]}
    if ! "$program" "${common[@]}" "$(malloc_limit "$target")" "${regressions[@]}" \
      >>"$log" 2>&1; then
      replay_result=FAILED; status=1
    fi
  fi
  if [ "$replay_only" = 1 ]; then
    summary+=("$(printf '%-16s replayed %4d regression files: %s' "$target" "$replayed" "$replay_result")")
    continue
  fi

  work="$root/build/fuzz/corpus/$target"
  artifacts="$root/build/fuzz/artifacts/$target/"
  mkdir -p "$work" "$artifacts" fuzz/corpus/"$target"
  rm -f "$artifacts"*
  "$program" "${common[@]}" "$(malloc_limit "$target")" -max_total_time="$seconds" \
    -artifact_prefix="$artifacts" \
    "$work" "$root"/fuzz/corpus/"$target" >>"$log" 2>&1
  fuzz_status=$?
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)"
  coverage="$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -1)"
  result=ok
  found=("$artifacts"*)
  if [ "$fuzz_status" -ne 0 ] || [ -e "${found[0]}" ]; then
    result="FAILED (see $log)"; status=1
    if [ -e "${found[0]}" ]; then
      mkdir -p fuzz/regressions/"$target"
      cp "${found[@]}" fuzz/regressions/"$target"/
      result="FAILED, kept $(basename "${found[0]}") in fuzz/regressions/$target (see $log)"
    fi
  fi
  summary+=("$(printf '%-16s replay %s (%d files), %ss: %s executions, %s: %s' "$target" \
    "$replay_result" "$replayed" "$seconds" "${execs:-?}" "${coverage:-cov: ?}" "$result")")
done

echo "== fuzz: summary"
printf '%s\n' "${summary[@]}"
exit "$status"
