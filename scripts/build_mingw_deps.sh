#!/usr/bin/env bash
# Builds the decompression libraries that the 32-bit Windows program links statically
# (liblzma, libbz2, libzstd) from Debian's own source packages, with the MinGW-w64 cross
# compiler, into build/mingw-deps/{include,lib}. Does nothing when they are already there.
# Only the libraries are built, and only what decoding needs.
#
#   scripts/build_mingw_deps.sh [PREFIX]
#
# apt-get source needs a deb-src entry for the suites the machine already uses: when none is
# present, one is added beside the existing entries (same addresses, same suites).
set -euo pipefail
cd "$(dirname "$0")/.."

prefix=$(realpath -m "${1:-build/mingw-deps}")
work="$prefix/src"
host=i686-w64-mingw32
cc="$host-gcc-posix"
ar="$host-ar"
ranlib="$host-ranlib"
cflags="-O2 -DNDEBUG"

built() {
  for file in lib/liblzma.a lib/libbz2.a lib/libzstd.a include/lzma.h include/bzlib.h \
    include/zstd.h include/zstd_errors.h; do
    [ -f "$prefix/$file" ] || return 1
  done
}
if built; then
  echo "mingw-deps: present in $prefix"
  exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

# A deb-src entry for every deb entry, unless the machine has deb-src entries already.
add_source_entries() {
  if apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null | grep -qx Sources; then return; fi
  local list=/etc/apt/sources.list.d/brivana-deb-src.sources
  local entries=""
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    [ "$file" != "$list" ] || continue
    # Only the Debian archive's stanzas (those signed by its keyring) are mirrored.
    entries+=$(awk 'BEGIN { RS = ""; ORS = "\n\n" }
      /Types:[ \t]*deb[ \t]*\n/ && /debian-archive-keyring/ {
        sub(/Types:[ \t]*deb[ \t]*\n/, "Types: deb-src\n"); print }' "$file")
  done
  if [ -f /etc/apt/sources.list ]; then
    entries+=$(sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list)
  fi
  if [ -z "$entries" ]; then
    echo "mingw-deps: no Debian source entry to mirror; add a deb-src line by hand" >&2
    exit 1
  fi
  echo "mingw-deps: adding deb-src entries ($list)"
  printf '%s\n' "$entries" | "${sudo_cmd[@]}" tee "$list" >/dev/null
  "${sudo_cmd[@]}" apt-get update -qq
}

# fetch SOURCE_PACKAGE: unpacks the source package into $work/SOURCE_PACKAGE-*; prints the
# folder. A security update's source can be missing from the mirror: then each version the
# index lists is asked for by name, newest first.
fetch() {
  local name=$1
  local found
  found=$(find "$work" -maxdepth 1 -type d -name "$name-*" | head -n 1)
  if [ -n "$found" ]; then
    echo "$found"
    return
  fi
  if ! (cd "$work" && apt-get source -qq "$name" >/dev/null 2>&1); then
    local version
    for version in $(apt-cache showsrc "$name" | awk '/^Version:/ { print $2 }' |
      sort -r -V -u); do
      (cd "$work" && apt-get source -qq "$name=$version" >/dev/null 2>&1) && break
    done
  fi
  found=$(find "$work" -maxdepth 1 -type d -name "$name-*" | head -n 1)
  if [ -z "$found" ]; then
    echo "mingw-deps: apt-get source $name failed" >&2
    exit 1
  fi
  echo "$found"
}

for tool in "$cc" "$ar" dpkg-source; do
  command -v "$tool" >/dev/null || {
    echo "mingw-deps: $tool is missing (scripts/setup.sh installs it)" >&2
    exit 1
  }
done
mkdir -p "$work" "$prefix/include" "$prefix/lib"
add_source_entries

# liblzma alone, decoders only, no threads (the single-threaded decoder is all we use).
xz_dir=$(fetch xz-utils)
if [ ! -f "$prefix/lib/liblzma.a" ]; then
  echo "mingw-deps: liblzma"
  rm -rf "$work/xz-build" && mkdir -p "$work/xz-build"
  (cd "$work/xz-build" &&
    "$xz_dir/configure" -q --host="$host" CC="$cc" CFLAGS="$cflags" --prefix="$prefix" \
      --enable-static --disable-shared --disable-threads --disable-encoders \
      --disable-xz --disable-xzdec --disable-lzmadec --disable-lzmainfo --disable-lzma-links \
      --disable-scripts --disable-doc --disable-nls >/dev/null &&
    make -s -j2 -C src/liblzma >/dev/null && make -s -C src/liblzma install >/dev/null)
fi

# libbz2: its few C files. Its header imports a DLL's functions on Windows unless told
# otherwise; the copy installed here declares the static library's plain functions.
bzip2_dir=$(fetch bzip2)
if [ ! -f "$prefix/lib/libbz2.a" ]; then
  echo "mingw-deps: libbz2"
  rm -rf "$work/bz2-build" && mkdir -p "$work/bz2-build"
  cp "$bzip2_dir"/*.c "$bzip2_dir"/*.h "$work/bz2-build/"
  sed -i 's/^#ifdef _WIN32$/#if 0  \/* static library: plain C functions *\//' \
    "$work/bz2-build/bzlib.h"
  objects=()
  for name in blocksort huffman crctable randtable compress decompress bzlib; do
    "$cc" $cflags -D_FILE_OFFSET_BITS=64 -c "$work/bz2-build/$name.c" \
      -o "$work/bz2-build/$name.o"
    objects+=("$work/bz2-build/$name.o")
  done
  "$ar" rcs "$work/bz2-build/libbz2.a" "${objects[@]}"
  cp "$work/bz2-build/bzlib.h" "$prefix/include/"
  cp "$work/bz2-build/libbz2.a" "$prefix/lib/"
fi

# libzstd: the common and decompression parts of its lib folder, without the legacy formats.
zstd_dir=$(fetch libzstd)
if [ ! -f "$prefix/lib/libzstd.a" ]; then
  echo "mingw-deps: libzstd"
  rm -rf "$work/zstd-build" && mkdir -p "$work/zstd-build"
  objects=()
  for source in "$zstd_dir"/lib/common/*.c "$zstd_dir"/lib/decompress/*.c; do
    object="$work/zstd-build/$(basename "$source" .c).o"
    "$cc" $cflags -DZSTD_LEGACY_SUPPORT=0 -DZSTD_DISABLE_ASM -I"$zstd_dir/lib" \
      -I"$zstd_dir/lib/common" -c "$source" -o "$object"
    objects+=("$object")
  done
  "$ar" rcs "$work/zstd-build/libzstd.a" "${objects[@]}"
  cp "$zstd_dir/lib/zstd.h" "$zstd_dir/lib/zstd_errors.h" "$prefix/include/"
  cp "$work/zstd-build/libzstd.a" "$prefix/lib/"
fi
"$ranlib" "$prefix"/lib/*.a

built || { echo "mingw-deps: the build left something out" >&2; exit 1; }
echo "mingw-deps: built into $prefix"
