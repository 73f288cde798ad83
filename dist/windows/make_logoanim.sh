#!/usr/bin/env bash
# Makes logoanim.gif from the program's logo: four quarter turns, looping (ImageMagick).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
convert "$here/../../src/resources/art/logo.bmp" -resize 64x64 "$tmp/f0.png"
for a in 90 180 270; do convert "$tmp/f0.png" -rotate "$a" "$tmp/f$a.png"; done
convert -delay 25 -loop 0 "$tmp/f0.png" "$tmp/f90.png" "$tmp/f180.png" "$tmp/f270.png" \
  "$here/logoanim.gif"
