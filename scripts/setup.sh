#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test Brivana: compilers, the
# MinGW-w64 cross compiler, Wine (with its 32-bit part), Xvfb, GoogleTest, the decompression
# libraries (liblzma, libbz2, libzstd: Debian's for the Linux build, built from Debian's
# sources for the Windows one by build_mingw_deps.sh), and the peer tools the tests use as
# oracles. Safe to run again: it installs and builds only what is missing.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  libgtest-dev googletest
  clang libclang-rt-14-dev
  g++-mingw-w64-i686-posix mingw-w64-tools
  wine wine32 wine64 xvfb xauth x11-utils imagemagick
  gzip tar zip unzip arj ncompress jlha-utils libarchive-tools pigz libdeflate-tools 7zip
  zlib1g-dev valgrind time tmux man-db strace
  liblzma-dev libbz2-dev libzstd-dev dpkg-dev xz-utils bzip2 pbzip2 lbzip2 zstd
)

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# Wine's 32-bit part needs the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${sudo_cmd[@]}" dpkg --add-architecture i386
  need_update=1
fi

missing=()
for p in "${packages[@]}"; do
  # A package counts as present only when dpkg says it is installed.
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ "${#missing[@]}" -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null
elif [ "${need_update:-0}" = 1 ]; then
  "${sudo_cmd[@]}" apt-get update -qq
fi
echo "setup: all tools present"

bash "$(dirname "$0")/build_mingw_deps.sh"
