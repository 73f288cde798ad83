#!/usr/bin/env bash
# The cipher key on the console: -e asks for it twice on a terminal without showing it, and
# refuses without a terminal unless --key gives it; a key longer than the cipher holds is
# refused wherever it is entered, never cut. The program runs on a pseudo-terminal
# (on_terminal.py) that types the answers.
# Usage: key_prompt.sh PATH/TO/brivana
set -u
program=$(realpath "$1")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/checks.sh"
export XDG_CONFIG_HOME="$work/config"

# on_terminal NAME ANSWER... -- ARGS: runs the program on a terminal, typing the answers;
# the transcript is $work/NAME.txt, the exit status the program's.
on_terminal() {
  local name=$1
  shift
  : >"$work/$name.answers"
  while [ "$1" != -- ]; do
    printf '%s\n' "$1" >>"$work/$name.answers"
    shift
  done
  shift
  python3 "$here/on_terminal.py" "$work/$name.txt" "$work/$name.answers" -- "$program" "$@"
}
# A fresh input named NAME.txt holding its own name, large enough to be enciphered (the
# cipher leaves the first 68 bytes of a compressed file clear).
fresh() {
  rm -f "$work/$1.txt" "$work/$1.txt.bvz"
  { printf 'the text of %s, worth keeping secret\n' "$1"; seq 1 500; } >"$work/$1.txt"
}
enciphered() { [ $(( $(od -An -tu1 -j3 -N1 "$1") & 32 )) -eq 32 ]; }
# restores_with FILE KEY: the packed FILE restores, with KEY given, to its original text.
restores_with() {
  local packed=$1 key=$2 original
  original=$(cat "${packed%.bvz}" 2>/dev/null || echo "missing")
  mkdir -p "$work/check" && rm -f "$work/check/"*
  "$program" -k -C "$work/check" --key "$key" "$packed" </dev/null >/dev/null 2>&1 &&
    [ "$(cat "$work/check/$(basename "${packed%.bvz}")")" = "$original" ]
}
fails_with() { ! restores_with "$@"; }
not_in() { ! grep -qF -- "$1" "$2"; }
count_of() { grep -oF -- "$1" "$2" | wc -l; }

cd "$work"
secret=sesame-open-up

# Typed twice, never shown; the file is enciphered with it.
fresh one
on_terminal typed "$secret" "$secret" -- -k -e one.txt
status=$?
check "-e on a terminal asks for the key and enciphers" test "$status" -eq 0
check "the key is asked twice" test "$(count_of 'Enter the' typed.txt)" -eq 2
check "the typed key is never shown" not_in "$secret" typed.txt
check "the output is enciphered" enciphered one.txt.bvz
check "it restores with the typed key" restores_with one.txt.bvz "$secret"
check "not with the start key" fails_with one.txt.bvz "Sw Vhf"

# Two different keys, then a key too long, are refused and asked again.
fresh two
long=$(printf 'k%.0s' $(seq 1 30))
on_terminal again one two "$long" "$long" "$secret" "$secret" -- -k -e two.txt
status=$?
check "after two refusals the third key is taken" test "$status" -eq 0
check "differing keys are told apart" grep -qF "The two keys differ" again.txt
check "a key too long is refused naming the limit" grep -qF "at most 29 characters" again.txt
check "the key finally typed enciphers" restores_with two.txt.bvz "$secret"

# One key serves every path of the command.
fresh three
fresh four
on_terminal both "$secret" "$secret" -- -k -e three.txt four.txt
check "two paths, one key asked" test "$(count_of 'Enter the key to crypt' both.txt)" -eq 1
check "the first path is enciphered with it" restores_with three.txt.bvz "$secret"
check "and the second" restores_with four.txt.bvz "$secret"

# The end of input at the prompt: nothing is written, the input stays.
fresh five
on_terminal ended "^D" -- -e five.txt
status=$?
check "no key given ends with status 1" test "$status" -eq 1
check "and says so" grep -qF "No key given : nothing compressed ." ended.txt
check "nothing is written" test ! -e five.txt.bvz
check "the input stays although -k was not given" test -s five.txt

# An interrupt at the prompt ends the run as an interrupt does, leaving nothing.
fresh six
on_terminal interrupted "^C" -- -e six.txt
status=$?
check "an interrupt at the prompt ends with status 130" test "$status" -eq 130
check "an interrupt writes nothing" test ! -e six.txt.bvz
check "an interrupt keeps the input" test -s six.txt

# Without a terminal -e needs --key.
fresh seven
"$program" -e seven.txt </dev/null >"$work/piped.out" 2>"$work/piped.err"
status=$?
check "without a terminal -e alone is refused with status 1" test "$status" -eq 1
check "the refusal names --key" grep -qF -- "--key" piped.err
check "the refusal writes nothing" test ! -e seven.txt.bvz
check "the refusal keeps the input" test -s seven.txt
"$program" -k -e --key "$secret" seven.txt </dev/null >/dev/null 2>&1
check "with --key it enciphers with that key" restores_with seven.txt.bvz "$secret"

# --key longer than the cipher holds: refused, not cut to its first 29 characters.
fresh eight
"$program" -k -e --key "$long" eight.txt </dev/null >/dev/null 2>"$work/long.err"
status=$?
check "a --key of 30 characters is refused as a command-line mistake" test "$status" -eq 1
check "its message names the limit" grep -qF "at most 29 characters" long.err
check "nothing is written for it" test ! -e eight.txt.bvz
"$program" -k -e --key "${long:0:29}" eight.txt </dev/null >/dev/null 2>&1
check "29 characters are taken" enciphered eight.txt.bvz
# At the restore's prompt, a key that matches the first 29 characters and goes on is
# refused, and nothing is restored with it.
on_terminal cut "${long:0:29}x" "^D" -- -k -C "$work/cut" eight.txt.bvz
status=$?
check "a key longer than 29 characters is refused at the restore's prompt" \
  grep -qF "at most 29 characters" cut.txt
check "and restores nothing" test ! -e "$work/cut/eight.txt"
check "the restore without a key ends with status 1" test "$status" -eq 1

# The restore's key prompt hides the key as well.
rm -f one.txt
on_terminal restore "$secret" -- -k one.txt.bvz
status=$?
check "the restore's prompt takes the key" test "$status" -eq 0
check "the restore's key is never shown" not_in "$secret" restore.txt
check "the file is restored" grep -qF "the text of one" one.txt

finish_checks
