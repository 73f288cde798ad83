#!/usr/bin/env bash
# Makes the compressed files of today's tools that unit_compressed restores, in the folder
# given (the ctest set-up runs it natively, before the native and the Wine runs alike):
#   text, binary, random  what the files hold (text: 250 KB; random: 300 KB that no
#                         format shrinks, so that restores of it run through the pipeline)
#   bundle.tar            GNU tar of text, binary and a folder with one file
#   <name>.<suffix>       one file per way of writing it, named <case>.<suffix>, with
#   <case>.expected       the bytes it restores to
# A tool that is missing makes nothing; its cases are skipped. Made afresh on every run.
set -eu
out=$1
rm -rf "$out"
mkdir -p "$out/tree/folder"
cd "$out"
# Text with long repeats and short ones; binary with every byte value.
for i in $(seq 1 4000); do
  printf 'line %05d of the restored text: the quick brown fox, %d jumps\n' "$i" $((i * 7919 % 1000))
done >text
awk 'BEGIN { for (i = 0; i < 60000; i++) printf "%c", (i * 131 + int(i / 256)) % 256 }' \
  LC_ALL=C </dev/null >binary
head -c 300000 /dev/urandom >random
cp text tree/text && cp binary tree/binary && printf 'inside\n' >tree/folder/inner.txt
(cd tree && tar -cf ../bundle.tar text binary folder)

have() { command -v "$1" >/dev/null 2>&1; }
# case NAME SUFFIX EXPECTED COMMAND...: COMMAND writes the compressed bytes to standard output.
case_of() {
  local name=$1 suffix=$2 expected=$3
  shift 3
  "$@" >"$name.$suffix"
  cp "$expected" "$name.expected"
}

if have xz; then
  case_of xz_default xz text xz -c text
  case_of xz_extreme xz binary xz -e -9 -c binary
  case_of xz_sha256 xz text xz --check=sha256 -c text
  case_of xz_random xz random xz -0 -c random
  # Three streams, with stream padding (four zero bytes) after the second.
  { xz -c text; xz -1 -c binary; printf '\0\0\0\0'; xz --check=none -c text; } >xz_multi.xz
  cat text binary text >xz_multi.expected
  case_of lzma_default lzma text xz --format=lzma -c text
  case_of lzma_random lzma random xz --format=lzma -0 -c random
  case_of tar_xz tar.xz bundle.tar xz -c bundle.tar
  case_of txz txz bundle.tar xz -c bundle.tar
  case_of tar_lzma tar.lzma bundle.tar xz --format=lzma -c bundle.tar
fi
if have bzip2; then
  case_of bzip2_default bz2 text bzip2 -c text
  case_of bzip2_random bz2 random bzip2 -c random
  case_of tar_bz2 tar.bz2 bundle.tar bzip2 -c bundle.tar
  case_of tbz2 tbz2 bundle.tar bzip2 -c bundle.tar
  case_of tbz tbz bundle.tar bzip2 -c bundle.tar
fi
# Parallel writers: pbzip2 one stream per 100 KB block, lbzip2 one stream of many blocks.
if have pbzip2; then case_of bzip2_pbzip2 bz2 text pbzip2 -b1 -p2 -c text; fi
if have lbzip2; then case_of bzip2_lbzip2 bz2 text lbzip2 -1 -n2 -c text; fi
if have zstd; then
  case_of zstd_default zst text zstd -q -c text
  case_of zstd_random zst random zstd -q -c random
  case_of zstd_long zst binary zstd -q --long -c binary
  # From a pipe the size is unknown: the frame declares --long's whole 128 MiB window.
  cat text | zstd -q --long=27 -c >zstd_long_window.zst
  cp text zstd_long_window.expected
  { zstd -q -c text; zstd -q --no-check -c binary; } >zstd_frames.zst
  cat text binary >zstd_frames.expected
  # A skippable frame (magic 184D2A53, 5 bytes) before and between the frames.
  { printf '\x53\x2a\x4d\x18\x05\x00\x00\x00skip!'; zstd -q -c binary
    printf '\x50\x2a\x4d\x18\x00\x00\x00\x00'; zstd -q -c text; } >zstd_skippable.zst
  cat binary text >zstd_skippable.expected
  case_of tar_zst tar.zst bundle.tar zstd -q -c bundle.tar
  case_of tzst tzst bundle.tar zstd -q -c bundle.tar
fi
rm -rf tree
