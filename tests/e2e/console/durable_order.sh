#!/usr/bin/env bash
# An input goes only once what replaces it is on the disk: the console program's system calls,
# recorded by strace, show the fsync of the output (written under a temporary name), its
# rename to its own name, and the fsync of its folder, before the input's unlink (compress and
# restore with destroy on, a split that deletes its source), and the fsync of a TAR deletion's
# copy, or a ZIP add's or deletion's, before the rename that puts it in the archive's place.
# Without destroy nothing is flushed: ordinary compression keeps its speed.
# Usage: durable_order.sh PATH/TO/brivana
set -u
program=$1
# strace cannot trace where the system forbids it (a container without ptrace): skip.
strace -o /dev/null true 2>/dev/null || { echo "strace cannot trace here"; exit 77; }
source "$(dirname "$0")/checks.sh"

export XDG_CONFIG_HOME="$work/config"
# The sanitizers' leak check stops the world with ptrace, which a traced process cannot use.
export ASAN_OPTIONS=detect_leaks=0
trace="$work/trace.txt"
# traced COMMAND...: runs the program under strace, its calls into $trace (fds shown as paths).
traced() {
  strace -f -y -o "$trace" -e trace=fsync,fdatasync,unlink,unlinkat,rename,renameat,renameat2 \
    "$program" "$@" >"$work/out.txt" 2>&1
}
# line_of TEXT...: the number of the first trace line that holds any of the texts.
line_of() {
  local patterns=()
  for text in "$@"; do patterns+=(-e "$text"); done
  grep -n -F "${patterns[@]}" "$trace" | head -n 1 | cut -d: -f1
}
# flush_of PATH: the first fsync or fdatasync of PATH that succeeded ("fsync(3</path>) = 0",
# strace pads before the "=").
flush_of() { grep -n -F "<$1>)" "$trace" | grep -E '= 0$' | head -n 1 | cut -d: -f1; }
unlink_of() { line_of "unlink(\"$1\")" "unlinkat(AT_FDCWD, \"$1\""; }
rename_of() { line_of "\"$1\", " ; }   # rename("from", "to") and renameat(AT_FDCWD, "from", ...)
# precedes FIRST SECOND: both lines exist and FIRST comes first.
precedes() { [ -n "$1" ] && [ -n "$2" ] && [ "$1" -lt "$2" ]; }

mkdir -p "$work/files"
printf 'some text to keep, some text to keep\n%.0s' $(seq 200) >"$work/files/notes.txt"

# Compress with destroy (the configuration's default): output, then its folder, then unlink.
traced "$work/files/notes.txt"
output=$(ls "$work/files"/notes*z 2>/dev/null | head -n 1)
check "the compressed file is made and the input is gone" \
  test -n "$output" -a ! -e "$work/files/notes.txt"
staged="$work/files/~brv.tmp"
check "compress: the output is flushed before it takes its name" \
  precedes "$(flush_of "$staged")" "$(rename_of "$staged")"
check "compress: the output takes its name before the input is unlinked" \
  precedes "$(rename_of "$staged")" "$(unlink_of "$work/files/notes.txt")"
check "compress: the output's folder is flushed before the input is unlinked" \
  precedes "$(flush_of "$work/files")" "$(unlink_of "$work/files/notes.txt")"

# Restore with destroy: the restored file, then its folder, then unlink of the compressed one.
traced -d "$output"
check "the restored file is made and the compressed one is gone" \
  test -f "$work/files/notes.txt" -a ! -e "$output"
check "restore: the output is flushed before it takes its name" \
  precedes "$(flush_of "$staged")" "$(rename_of "$staged")"
check "restore: the output takes its name before the input is unlinked" \
  precedes "$(rename_of "$staged")" "$(unlink_of "$output")"
check "restore: the output's folder is flushed before the input is unlinked" \
  precedes "$(flush_of "$work/files")" "$(unlink_of "$output")"

# Keep the input: nothing is flushed.
traced -k "$work/files/notes.txt"
check "with the input kept nothing is flushed" sh -c "! grep -qE 'fsync|fdatasync' '$trace'"
check "with the input kept nothing is unlinked" sh -c "! grep -q 'unlink' '$trace'"
rm -f "$work/files"/notes*z

# A split that deletes its source: every piece and the folder before the source's unlink.
head -c 30000 /dev/urandom >"$work/files/big.bin"
traced --split 11 --delete-input "$work/files/big.bin"
check "the split writes three pieces and deletes its source" \
  test -f "$work/files/big.bin3.spt" -a ! -e "$work/files/big.bin"
# Each piece is written and flushed under the temporary name, then renamed to its own.
flushes_before() {  # flushes_before LINE: successful flushes of the temporary name before LINE
  head -n "$1" "$trace" | grep -F "<$staged>)" | grep -cE '= 0$'
}
unlinked=$(unlink_of "$work/files/big.bin")
for n in 1 2 3; do
  named=$(line_of "\"$work/files/big.bin$n.spt\"")
  check "split: piece $n takes its name before the source is unlinked" precedes "$named" "$unlinked"
  check "split: piece $n is flushed before it takes its name" \
    test "$(flushes_before "${named:-0}")" -ge "$n"
done
check "split: the pieces' folder is flushed before the source is unlinked" \
  precedes "$(flush_of "$work/files")" "$(unlink_of "$work/files/big.bin")"

# A TAR deletion in the console explorer: the copy is flushed before it replaces the archive.
printf 'one\n' >"$work/files/one.txt"
printf 'two\n' >"$work/files/two.txt"
tar -cf "$work/a.tar" -C "$work/files" one.txt two.txt
printf '%s\n' "del two.txt" "quit" >"$work/session.in"
traced "$work/a.tar" <"$work/session.in"
copy="$work/ttw~~tar.tmp"
check "GNU tar lists the archive without the deleted member" \
  test "$(tar -tf "$work/a.tar")" = "one.txt"
check "TAR delete: the copy is flushed before it is renamed over the archive" \
  precedes "$(flush_of "$copy")" "$(rename_of "$copy")"
rename_line=$(rename_of "$copy")
folder_after=$(sed -n "$((${rename_line:-0} + 1)),\$p" "$trace" | grep -F "<$work>)" | grep -c -E '= 0$')
check "TAR delete: the archive's folder is flushed after the rename" \
  test -n "$rename_line" -a "$folder_after" -ge 1

# A ZIP add and a ZIP deletion: the copy is flushed before it replaces the archive, the
# folder after.
"$program" --add "$work/a.zip" "$work/files/one.txt" >"$work/out.txt" 2>&1
zip_copy="$work/ttw~~zip.tmp"
for step in "--add $work/a.zip $work/files/two.txt" "--delete $work/a.zip ${work#/}/files/one.txt"; do
  # shellcheck disable=SC2086  # the step's words are the arguments
  traced $step
  check "ZIP ${step%% *}: the copy is flushed before it is renamed over the archive" \
    precedes "$(flush_of "$zip_copy")" "$(rename_of "$zip_copy")"
  rename_line=$(rename_of "$zip_copy")
  folder_after=$(sed -n "$((${rename_line:-0} + 1)),\$p" "$trace" | grep -F "<$work>)" | grep -c -E '= 0$')
  check "ZIP ${step%% *}: the archive's folder is flushed after the rename" \
    test -n "$rename_line" -a "$folder_after" -ge 1
done
check "unzip lists the archive with two.txt alone" \
  test "$(unzip -Z1 "$work/a.zip")" = "${work#/}/files/two.txt"

finish_checks
