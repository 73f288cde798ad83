#!/usr/bin/env bash
# Runs one GUI scenario under Wine in a virtual desktop:
#   run_scenario.sh <gui_driver.exe> <brivana.exe> <scenario> <work root> <screenshot dir> [dpi]
# The scenario gets a fresh folder with its own copy of brivana.exe (so its own INI file).
# With a dpi (144: 150 %), the screen has that dpi for this run only.
# The driver asks for screenshots and file drops through a request file; this script takes
# the screenshots with ImageMagick and drops files with xdnd_drop.py. Every wait is bounded.
set -u
driver=$1 brivana=$2 scenario=$3 root=$4 shots=$5 dpi=${6:-}
here="$(cd "$(dirname "$0")" && pwd)"
work="$root/$scenario${dpi:+_${dpi}dpi}"
# That scenario's program is installed in a folder whose name holds a blank.
[ "$scenario" = paths_with_blanks ] && work="$root/Program Files/$scenario"
rm -rf "$work"
mkdir -p "$work" "$shots"
cp "$brivana" "$work/brivana.exe"
case "$scenario" in
  explorer_pax) bash "$here/pax_files.sh" make "$work" || exit 1 ;;
  progress_ends) bash "$here/make_archives.sh" "$work" big || exit 1 ;;
  explorer_* | paths_with_blanks) bash "$here/make_archives.sh" "$work" || exit 1 ;;
  names_in_any_script) bash "$here/named_files.sh" make "$work" || exit 1 ;;
esac
case "$scenario" in
  explorer_utf8_zip) bash "$here/utf8_zip.sh" make "$work" || exit 1 ;;
  explorer_zip) bash "$here/zip_made.sh" make "$work" || exit 1 ;;
esac
if [ -z "${DISPLAY:-}" ]; then
  echo "no display: run through scripts/test.sh, which starts Xvfb" >&2
  exit 1
fi
export WINEDEBUG=-all
# A crash ends the crashed program instead of waiting in the debugger.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winedbg.exe=d"
winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }

desktop_key='HKCU\Control Panel\Desktop'
if [ -n "$dpi" ]; then
  wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
fi
wine explorer "/desktop=brivana-gui,1024x768" "$(winpath "$driver")" "$scenario" \
  "$(winpath "$work")" >"$work/wine.out" 2>&1 &
pid=$!
deadline=$((SECONDS + 120))
# Carries out one request of the driver: "screenshot NAME", or "drop X Y" followed by one
# Windows path (on drive Z:) a line. The answer (0 done, 1 failed) goes to runner.answer.
serve_request() {
  local request="$work/runner.request" verb name x y
  local -a paths=()
  read -r verb name y <<<"$(head -n 1 "$request" | tr -d '\r')"
  case "$verb" in
    screenshot)
      import -window root "$shots/$scenario${dpi:+-${dpi}dpi}-$name.png" 2>>"$work/wine.out"
      ;;
    drop)
      x=$name
      while IFS= read -r line; do
        line=${line%$'\r'}
        [ -n "$line" ] && paths+=("$(printf '%s' "${line#Z:}" | tr '\\' /)")
      done < <(tail -n +2 "$request")
      timeout 40 python3 "$here/xdnd_drop.py" "$x" "$y" "${paths[@]}"
      ;;
    *) false ;;
  esac
  echo $? >"$work/runner.answer"
  rm -f "$request"
}

while [ ! -f "$work/result.txt" ] && kill -0 "$pid" 2>/dev/null; do
  if [ -f "$work/runner.request" ]; then serve_request; fi
  if [ "$SECONDS" -gt "$deadline" ]; then
    echo "scenario $scenario: timed out" >&2
    break
  fi
  sleep 0.2
done
# The virtual desktop closes once its programs are gone; give it a moment, then end it.
for _ in $(seq 1 50); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
[ -n "$dpi" ] && wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1

cat "$work/driver.log" 2>/dev/null
status=1
grep -qx PASS "$work/result.txt" 2>/dev/null && status=0

if [ "$scenario" = registration ] && [ "$status" = 0 ]; then
  # Read the keys back with the system's own tool as well.
  if wine reg query 'HKEY_CLASSES_ROOT\Brivana\shell\open\command' 2>/dev/null |
      tr -d '\r' | grep -qi 'brivana.exe %1'; then
    echo "ok   reg query finds the open command"
  else
    echo "FAIL reg query finds the open command"
    status=1
  fi
fi
if [ "$scenario" = names_in_any_script ]; then
  bash "$here/named_files.sh" check "$work" || status=1
fi
if [ "$scenario" = explorer_pax ]; then
  bash "$here/pax_files.sh" check "$work" || status=1
fi
if [ "$scenario" = explorer_utf8_zip ]; then
  bash "$here/utf8_zip.sh" check "$work" || status=1
fi
if [ "$scenario" = explorer_zip ]; then
  bash "$here/zip_made.sh" check "$work" || status=1
fi
exit "$status"
