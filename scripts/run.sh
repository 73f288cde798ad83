#!/usr/bin/env bash
# Builds the console program and runs it with the given arguments:
#   scripts/run.sh [options] PATH...
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/setup.sh" >&2
cmake --preset native -S "$root" >/dev/null
cmake --build --preset native -j "$(nproc)" >/dev/null
exec "$root/build/native/src/brivana" "$@"
