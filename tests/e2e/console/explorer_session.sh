#!/usr/bin/env bash
# A console explorer session as a person would type it: open a TAR made by GNU tar, enter a
# directory, extract a member, add a file, delete it, quit; GNU tar then reads the archive.
# Usage: explorer_session.sh PATH/TO/brivana
set -u
program=$1
source "$(dirname "$0")/checks.sh"

# The explorer saves its settings on quit: into this session's own configuration folder.
export XDG_CONFIG_HOME="$work/config"
mkdir -p "$work/src/docs"
printf 'read me first\n' >"$work/src/docs/readme.txt"
printf 'a guide\n' >"$work/src/docs/guide.txt"
printf 'top level\n' >"$work/src/top.txt"
printf 'added later\n' >"$work/extra.txt"
tar -cf "$work/demo.tar" -C "$work/src" docs top.txt
tar -tf "$work/demo.tar" | sort >"$work/before.txt"

cd "$work"
printf '%s\n' "dest $work/out" "cd docs" "x readme.txt" "cd /" "add extra.txt" "ls" \
  "del extra.txt" "ls" "quit" | "$program" "$work/demo.tar" >"$work/session.txt" 2>&1
status=$?
cat "$work/session.txt"

check "the session ends with status 0" test "$status" -eq 0
check "entering docs shows its caption" grep -qxF "Brivana Explorer -[$work/demo.tar/docs/]" "$work/session.txt"
check "docs holds its two files" grep -qxF "  guide.txt" "$work/session.txt"
check "the extracted member keeps its directory and bytes" \
  cmp -s "$work/src/docs/readme.txt" "$work/out/docs/readme.txt"
check "the added file is shown and counted" grep -qxF "total :   5 Files        1 Kb " "$work/session.txt"
check "the deleted file is gone from the last view" \
  sh -c "! tail -n 6 '$work/session.txt' | grep -qxF '  extra.txt'"
tar -tf "$work/demo.tar" | sort >"$work/after.txt"
check "GNU tar lists what it wrote, without the deleted file" cmp -s "$work/before.txt" "$work/after.txt"
check "GNU tar reads the members unchanged" \
  test "$(tar -xOf "$work/demo.tar" docs/readme.txt)" = "read me first"

# The archive named relative to where the user stands: extracting moves into the destination,
# and the archive must still be found there.
printf '%s\n' "cd docs" "dest $work/relative" "x guide.txt" "quit" | "$program" demo.tar \
  >"$work/relative.txt" 2>&1
check "a relatively named archive is found again after moving into the destination" \
  cmp -s "$work/src/docs/guide.txt" "$work/relative/docs/guide.txt"

# A file added in one session is read back by GNU tar.
printf '%s\n' "add extra.txt" "quit" | "$program" "$work/demo.tar" >/dev/null 2>&1
check "GNU tar reads an added file" test "$(tar -xOf "$work/demo.tar" extra.txt)" = "added later"

finish_checks
