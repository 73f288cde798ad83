#!/usr/bin/env bash
# Builds and runs every test: natively with ASan + UBSan, then the concurrency test with
# ThreadSanitizer, then the same unit tests built for 32-bit Windows and run under Wine,
# then every fuzz target briefly with its kept regression files replayed. Each stage ends
# with its own summary; the last line counts the stages that passed and failed.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
jobs="$(nproc)"

echo "== native-asan: build"
cmake --preset native-asan >/dev/null
cmake --build --preset native-asan -j "$jobs"

echo "== win32: build"
cmake --preset win32 >/dev/null
cmake --build --preset win32 -j "$jobs"

passed=0
failed=0
stage() {  # stage NAME COMMAND...: runs one test stage and counts it
  local name="$1"; shift
  echo "== $name"
  if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "== $name: FAILED"; fi
}

stage "native-asan: tests" ctest --preset native-asan -j "$jobs"

# Only the engine, the archive readers and the concurrency test are built with ThreadSanitizer.
tsan_stage() {
  cmake --preset native-tsan >/dev/null && cmake --build --preset native-tsan -j "$jobs" &&
    ctest --preset native-tsan
}
stage "native-tsan: concurrent codecs" tsan_stage

source scripts/wine_env.sh
wine_env_setup
trap wine_env_cleanup EXIT
stage "win32: tests under Wine" ctest --preset win32

# About 20 s per target keeps the whole run well inside the CI budget on two cores.
stage "fuzz: regression files and short runs" bash scripts/fuzz.sh -t "${BRIVANA_FUZZ_SECONDS:-20}"

echo "stages: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
