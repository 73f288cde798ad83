#!/usr/bin/env bash
# The console's ZIP commands: --add creates an archive and adds to it (a member of the same
# name replaced), with the level and threads after the archive; --delete removes members and
# names those it did not find; a self-extractor is refused and left alone. Info-ZIP's unzip
# reads every result, and our own listing shows it.
# Usage: zip_commands.sh PATH/TO/brivana
set -u
program=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
export XDG_CONFIG_HOME="$work/config"
cd "$work" || exit 1

mkdir -p tree/sub tree/empty
seq 1 20000 >tree/numbers.txt
printf 'first\n' >tree/sub/a.txt
printf 'по-русски\n' >"tree/sub/файл.txt"

"$program" --add new.zip tree >out.txt 2>&1
check "--add makes the archive" test $? -eq 0 -a -f new.zip
check "unzip tests it" unzip -tq new.zip
check "the empty folder is an entry" bash -c 'unzip -Z1 new.zip | grep -qx "tree/empty/"'
check "a Cyrillic name is stored as UTF-8" bash -c 'unzip -Z1 new.zip | grep -qx "tree/sub/файл.txt"'
check "our listing shows every member" \
  bash -c '"$1" -l new.zip | grep -c "tree/" | grep -qx 6' _ "$program"

# Level and threads after the archive; unzip -v names the deflate option each member says.
"$program" --add fast.zip tree -1 -p 2 >out.txt 2>&1
"$program" --add best.zip tree -9 -p 3 >out.txt 2>&1
check "-1 and -9 both read back" bash -c 'unzip -tq fast.zip && unzip -tq best.zip'
check "-1 deflates super fast" bash -c 'unzip -v fast.zip | grep -q "Defl:S .*tree/numbers.txt"'
check "-9 deflates at most" bash -c 'unzip -v best.zip | grep -q "Defl:X .*tree/numbers.txt"'
check "the default is normal deflate" bash -c 'unzip -v new.zip | grep -q "Defl:N .*tree/numbers.txt"'
check "the levels make different members" bash -c '! cmp -s fast.zip best.zip'

printf 'second, replacing the first\n' >tree/sub/a.txt
"$program" --add new.zip tree/sub/a.txt >out.txt 2>&1
check "adding replaces the member of the same name" \
  test "$(unzip -p new.zip tree/sub/a.txt)" = "second, replacing the first"
check "it is there once" bash -c 'unzip -Z1 new.zip | grep -cx "tree/sub/a.txt" | grep -qx 1'

"$program" --delete new.zip tree/numbers.txt no/such/member >out.txt 2>&1
check "--delete with a missing name exits 1" test $? -eq 1
check "it names the missing member" grep -qF "no/such/member is not in new.zip" out.txt
check "the member found is deleted" \
  bash -c '! unzip -Z1 new.zip | grep -qx "tree/numbers.txt"'
check "unzip still tests the archive" unzip -tq new.zip

"$program" --add new.zip no-such-file >out.txt 2>&1
check "adding nothing exits 1" test $? -eq 1
check "and says so" grep -qF "nothing was added to new.zip" out.txt

# A self-extractor: the box says why, the file is left as it was.
{ printf 'MZ a stub'; cat new.zip; } >sfx.exe
cp sfx.exe sfx.before
"$program" --add sfx.exe tree/sub/a.txt >out.txt 2>&1
check "a self-extractor is refused" test $? -eq 1
check "with its reason" grep -qF "self-extractor" out.txt
check "and left as it was" cmp -s sfx.exe sfx.before
check "no copy stays behind" bash -c '! ls | grep -q "ttw~~zip"'

"$program" --add >out.txt 2>&1
check "--add without an archive is a usage error" test $? -eq 2
"$program" --add new.zip tree -C elsewhere >out.txt 2>&1
check "an option that means nothing here is a usage error" test $? -eq 2
check "which says so" grep -qF "takes no other option" out.txt
finish_checks
