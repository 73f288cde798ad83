# Sourced by the scripts that run Windows programs: a fresh Wine prefix in a temporary
# folder and, without a display, our own Xvfb. `wine_env_cleanup` ends only what it started.
wine_env_setup() {
  export WINEDEBUG=-all
  export WINEDLLOVERRIDES="mscoree,mshtml="
  WINE_ENV_PREFIX_CREATED=""
  if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$(mktemp -d /tmp/brivana-wine.XXXXXX)"
    WINE_ENV_PREFIX_CREATED="$WINEPREFIX"
  fi
  WINE_ENV_XVFB_PID=""
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 90 120); do
      if [ ! -e "/tmp/.X${n}-lock" ]; then break; fi
    done
    Xvfb ":$n" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
    WINE_ENV_XVFB_PID=$!
    export DISPLAY=":$n"
    sleep 1
  fi
  echo "wine: prefix $WINEPREFIX, display $DISPLAY"
  wineboot -i >/dev/null 2>&1 || true
  wineserver -w || true
}

wine_env_cleanup() {
  wineserver -k >/dev/null 2>&1 || true
  if [ -n "${WINE_ENV_XVFB_PID:-}" ]; then kill "$WINE_ENV_XVFB_PID" 2>/dev/null || true; fi
  if [ -n "${WINE_ENV_PREFIX_CREATED:-}" ]; then rm -rf "$WINE_ENV_PREFIX_CREATED"; fi
}
