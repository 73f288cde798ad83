#!/bin/bash
# Many files at once: a copy of a tree of many files of mixed sizes (TREE, default
# /usr/include) compressed at -6 with the inputs kept, by ours on one thread (-p 1) and on two
# (-p 2) and by `pigz -r -k -6 -p 2`; then the compressed tree restored by ours on one thread
# and on two. Wall time, best of REPEAT (default 3) runs taken in rounds; peak memory of ours
# on two threads, beside its peak on one large file (the tree's files end to end) for
# comparison. Every output is checked against its input once.
#
# Usage: bench/tree_bench.sh [PROGRAM]  (build it with `cmake --preset native && cmake
# --build --preset native --target brivana`). The work folder comes from TMPDIR.
set -euo pipefail

program=$(realpath "${1:-build/native/src/brivana}")
tree=${TREE:-/usr/include}
repeat=${REPEAT:-3}
work=$(mktemp -d "${TMPDIR:-/tmp}/tree-bench.XXXXXX")
trap 'rm -rf "$work"' EXIT

for tool in pigz /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "tree_bench: $tool is missing" >&2; exit 1; }
done

# A copy of the regular files only: links and special files would be treated differently by
# the two programs.
copy_files() {  # copy_files FROM TO [find tests...]
  local from=$1 to=$2
  shift 2
  mkdir -p "$to"
  (cd "$from" && find . -type f "$@" -print0 | tar --null -T - -cf -) | tar -C "$to" -xf -
}
copy_files "$tree" "$work/tree"
files=$(find "$work/tree" -type f | wc -l)
bytes=$(du -sb --apparent-size "$work/tree" | cut -f1)

# Runs "$@", returns "wall_seconds peak_kib" on stdout. The exit status is not looked at: an
# empty file of the tree is left as it is, which ours counts as a file not treated.
measure() {
  /usr/bin/time -f '%e %M' -o "$work/time.out" "$@" >/dev/null 2>&1 || true
  tail -1 "$work/time.out"
}

clean_outputs() { find "$work/tree" -type f \( -name '*.bvz' -o -name '*.gz' \) -delete; }

declare -A best memory
run_row() {
  local name=$1; shift
  local result wall peak
  result=$(measure "$@")
  wall=${result% *}
  peak=${result#* }
  if [ -z "${best[$name]:-}" ] || awk "BEGIN{exit !($wall < ${best[$name]})}"; then
    best[$name]=$wall
  fi
  memory[$name]=$peak
}

echo "machine: $(nproc) processors, $(uname -m); tree: $tree, $files files, $((bytes / 1048576)) MiB"

for ((round = 0; round < repeat; ++round)); do
  for row in ours1 ours2 pigz2; do
    clean_outputs
    case $row in
      ours1) run_row ours1 "$program" -6 -k -p 1 "$work/tree" ;;
      ours2) run_row ours2 "$program" -6 -k -p 2 "$work/tree" ;;
      pigz2) run_row pigz2 pigz -r -k -6 -p 2 "$work/tree" ;;
    esac
  done
done

# Our two-thread outputs, checked, then kept as the tree to restore.
clean_outputs
"$program" -6 -k -p 2 "$work/tree" >/dev/null 2>&1
copy_files "$work/tree" "$work/packed" -name '*.bvz'
checked=0
while IFS= read -r -d '' packed; do
  original="$work/tree/${packed#"$work/packed/"}"
  original=${original%.bvz}
  gzip -dc <"$packed" | cmp -s - "$original" || { echo "tree_bench: $packed differs" >&2; exit 1; }
  checked=$((checked + 1))
done < <(find "$work/packed" -name '*.bvz' -print0)
clean_outputs

restore_outputs() { find "$work/packed" -type f ! -name '*.bvz' -delete; }
for ((round = 0; round < repeat; ++round)); do
  for row in restore1 restore2; do
    restore_outputs
    case $row in
      restore1) run_row restore1 "$program" -d -k -p 1 "$work/packed" ;;
      restore2) run_row restore2 "$program" -d -k -p 2 "$work/packed" ;;
    esac
  done
done
restore_outputs

# One large file of the same bytes, for the memory that the tree must not exceed.
find "$work/tree" -type f -print0 | xargs -0 cat >"$work/large.bin"
run_row large2 "$program" -6 -k -p 2 "$work/large.bin"

ratio() { awk "BEGIN{printf \"%.2f\", $1 / $2}"; }
echo "outputs checked against their inputs: $checked of $files"
printf '%-44s %9s %9s %10s\n' "row" "wall s" "ratio" "peak KiB"
printf '%-44s %9s %9s %10s\n' "compress -6, ours -p 1" "${best[ours1]}" "" "${memory[ours1]}"
printf '%-44s %9s %9s %10s\n' "compress -6, ours -p 2 (vs ours -p 1)" "${best[ours2]}" \
  "$(ratio "${best[ours1]}" "${best[ours2]}")" "${memory[ours2]}"
printf '%-44s %9s %9s %10s\n' "compress -6, pigz -r -k -p 2 (vs ours -p 2)" "${best[pigz2]}" \
  "$(ratio "${best[pigz2]}" "${best[ours2]}")" "${memory[pigz2]}"
printf '%-44s %9s %9s %10s\n' "restore, ours -p 1" "${best[restore1]}" "" "${memory[restore1]}"
printf '%-44s %9s %9s %10s\n' "restore, ours -p 2 (vs ours -p 1)" "${best[restore2]}" \
  "$(ratio "${best[restore1]}" "${best[restore2]}")" "${memory[restore2]}"
printf '%-44s %9s %9s %10s\n' "one large file, ours -p 2 (memory)" "${best[large2]}" "" \
  "${memory[large2]}"
