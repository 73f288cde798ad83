#!/usr/bin/env bash
# The console's ZIP commands: --add creates an archive and adds to it (a member of the same
# name replaced), with the level and threads before or after the command; --delete removes
# members and names those it did not find; a self-extractor and an archive without a sound
# central directory are refused and left alone; an add stopped by a signal leaves the old
# archive and no copy. The exit statuses say each outcome, and the same commands serve TAR.
# Info-ZIP's unzip, 7-Zip and Python's zipfile read the results, and our own listing too.
# Usage: zip_commands.sh PATH/TO/brivana
set -u
program=$(realpath "$1")
source "$(dirname "$0")/checks.sh"
export XDG_CONFIG_HOME="$work/config"
cd "$work" || exit 1
# status_of COMMAND...: the exit status, with no terminal on standard input.
status_of() { "$@" </dev/null >out.txt 2>&1; echo $?; }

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

if command -v 7zz >/dev/null; then
  check "7-Zip tests it" bash -c '7zz t new.zip >/dev/null'
fi
check "Python's zipfile reads every member whole" python3 -c '
import sys, zipfile
z = zipfile.ZipFile("new.zip")
sys.exit(z.testzip() is not None or
         z.read("tree/numbers.txt") != open("tree/numbers.txt", "rb").read())'

# Level and threads after the archive or before the command; unzip -v names the deflate
# option each member says.
"$program" --add fast.zip tree -1 -p 2 >out.txt 2>&1
"$program" -9 -p 3 --add best.zip tree >out.txt 2>&1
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

# An archive that the reader reads only by walking its records (its end record cut off).
head -c -22 new.zip >walked.zip
cp walked.zip walked.before
check "an archive without a sound central directory is refused with 1" \
  test "$(status_of "$program" --add walked.zip tree/sub/a.txt)" -eq 1
check "with its reason" grep -qF "no sound central directory" out.txt
check "and left as it was" cmp -s walked.zip walked.before

check "--delete on a missing archive exits 1" \
  test "$(status_of "$program" --delete absent.zip a.txt)" -eq 1
check "and says it does not exist" grep -qF "absent.zip: no such file" out.txt
check "--add without an archive is a command-line mistake" test "$(status_of "$program" --add)" -eq 1
check "--delete without a member is a command-line mistake" \
  test "$(status_of "$program" --delete new.zip)" -eq 1

# A long add ended by SIGTERM: 128 + 15, the archive as it was, no copy beside it.
head -c 60000000 /dev/urandom >big.bin
cp new.zip new.before
"$program" --add new.zip big.bin -9 -p 1 </dev/null >out.txt 2>&1 &
pid=$!
for _ in $(seq 400); do
  [ -e "ttw~~zip.tmp" ] && break
  sleep 0.02
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
check "a terminated add exits 143" test "$status" -eq 143
check "the archive is the old one" cmp -s new.zip new.before
check "no copy stays behind" bash -c '! ls | grep -q "ttw~~zip"'

# The same commands on a TAR archive.
check "--add makes a TAR archive of a .tar name" \
  test "$(status_of "$program" --add t.tar tree/sub/a.txt tree/numbers.txt)" -eq 0
check "--delete takes several TAR members" \
  test "$(status_of "$program" --delete t.tar tree/sub/a.txt tree/numbers.txt)" -eq 0
check "GNU tar finds them gone" test -z "$(tar -tf t.tar)"
finish_checks
