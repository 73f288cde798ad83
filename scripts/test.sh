#!/usr/bin/env bash
# Builds and runs every test: natively with ASan + UBSan, then the same unit tests built
# for 32-bit Windows and run under Wine, then every fuzz target briefly with its kept
# regression files replayed. Ends with ctest's summaries and the fuzz summary.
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

status=0
echo "== native-asan: tests"
ctest --preset native-asan -j "$jobs" || status=1

echo "== win32: tests under Wine"
source scripts/wine_env.sh
wine_env_setup
trap wine_env_cleanup EXIT
ctest --preset win32 || status=1

# About 20 s per target keeps the whole run well inside the CI budget on two cores.
echo "== fuzz: regression files and short runs"
bash scripts/fuzz.sh -t "${BRIVANA_FUZZ_SECONDS:-20}" || status=1

exit "$status"
