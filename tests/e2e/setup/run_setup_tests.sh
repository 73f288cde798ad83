#!/usr/bin/env bash
# The installer under Wine: a good install, a second install over a changed configuration,
# a medium with a file missing (every other file copied, the error box, Go again), Abort, and
# the manifests of setup.exe and brivana.exe as the system reads them (manifest_probe).
# Needs WINEPREFIX and DISPLAY (scripts/wine_env.sh sets them up).
set -uo pipefail
driver="$1"
medium="$2"
probe="$3"
failures=0
work="$(mktemp -d)"
trap 'rm -rf "$work"; wine taskkill /F /IM brivana.exe >/dev/null 2>&1 || true' EXIT

windir_unix="$(winepath -u "$(wine cmd /c echo %windir% 2>/dev/null | tr -d '\r')")"
drive_root="$(dirname "$windir_unix")"
target="$drive_root/Brivana"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Brivana'
files=(brivana.exe file_id.diz brivana.hlp brivana.ini brivana.inf install.txt
       licence_runtime.txt Bexplore.hlp logo.bmp logoanim.gif setup.exe)

check() {  # check DESCRIPTION COMMAND...
  local what="$1"; shift
  if "$@"; then echo "ok   - $what"; else echo "FAIL - $what"; failures=$((failures + 1)); fi
}
run_driver() {  # run_driver MEDIUM ACTION -> output in $out
  # Into a file, not a pipe: the brivana.exe that the installer starts inherits the output
  # and would hold a pipe open for as long as it runs.
  wine "$driver" "$(winepath -w "$1")" "$2" 40 > "$work/driver.out" 2>&1
  out="$(tr -d '\r' < "$work/driver.out")"
  printf '%s\n' "$out" | sed 's/^/    | /'
  wine taskkill /F /IM brivana.exe >/dev/null 2>&1 || true
}
# The started program writes its own state into brivana.ini (the same file on Windows), so
# the configuration is checked by what the medium's copy holds.
same_files() {
  local f
  for f in "${files[@]}"; do
    [ "$f" = brivana.ini ] && continue
    cmp -s "$medium/$f" "$target/$f" || return 1
  done
  grep -q 'taux_compression=6' "$target/brivana.ini" && ! grep -q 'changed=1' "$target/brivana.ini"
}
fresh() {
  rm -rf "$target"
  wine reg delete "$uninstall_key" /f >/dev/null 2>&1 || true
  wine taskkill /F /IM brivana.exe >/dev/null 2>&1 || true
}

echo "# a good install"
fresh
run_driver "$medium" go
check "the dialog names the Windows drive's Brivana folder" \
  grep -qx "target: $(winepath -w "$target" | sed 's/\\/\\\\/g')" <<<"$out"
check "every file is copied" same_files
check "the success box is shown" grep -qx 'box: install|installation sucessfull' <<<"$out"
check "brivana.inf was handed to the shell (uninstall entry)" \
  wine reg query "$uninstall_key" /v DisplayName
check "brivana.exe was started (its window appeared)" grep -qx 'window: Brivana' <<<"$out"

echo "# a second install overwrites every file, the configuration included"
echo "changed=1" > "$target/brivana.ini"
run_driver "$medium" go
check "every file is copied again" same_files

echo "# a medium with one file missing"
fresh
cp -r "$medium" "$work/medium"
rm "$work/medium/logoanim.gif"
run_driver "$work/medium" gotwice
check "the error box is shown, and again after a second Go" \
  test "$(grep -c 'box: install error|error during installation' <<<"$out")" -ge 2
check "every other file is copied" bash -c '
  for f in "$@"; do [ "$f" = logoanim.gif ] && continue; [ -f "'"$target"'/$f" ] || exit 1; done' _ "${files[@]}"
check "no success box" bash -c '! grep -q "installation sucessfull" <<<"$1"' _ "$out"
check "brivana.exe was not started" bash -c '! grep -q "window: Brivana" <<<"$1"' _ "$out"
check "nothing was handed to the shell" bash -c '! wine reg query "$1" >/dev/null 2>&1' _ "$uninstall_key"

echo "# Abort"
fresh
run_driver "$medium" abort
check "the installer closes" grep -qx closed <<<"$out"
check "nothing is copied" test ! -e "$target"

echo "# the manifests, as the system reads them"
for program in setup.exe brivana.exe; do
  manifest="$(wine "$probe" "$(winepath -w "$medium/$program")" 2>/dev/null | tr -d '\r')"
  printf '%s\n' "$manifest" | sed 's/^/    | /'
  # Without "as invoker", a program named setup.exe is elevated by the installer detection.
  check "$program runs as its invoker" grep -qx 'run level: 1' <<<"$manifest"
  check "$program takes UTF-8 in its ANSI calls" grep -qx 'activeCodePage: UTF-8' <<<"$manifest"
  check "$program is aware of the system's dpi" grep -qx 'dpiAware: true' <<<"$manifest"
done

fresh
echo "$failures failures"
[ "$failures" -eq 0 ]
