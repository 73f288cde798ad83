// Small writers of the older single-file formats, for tests only: the restore side has no
// writer, and no installed tool writes pack or a valid non-block-mode LZW file.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace testing_support {

// Values of the given widths (at most 32 bits each), most significant bit first, the last
// byte padded with zero bits: for hand-made streams.
using BitFields = std::vector<std::pair<std::uint32_t, int>>;
std::string MsbBits(const BitFields& fields);

// A pack file (1F 1E): a Huffman code of the bytes plus an end code, sent as the leaf count
// per length and the leaf bytes, codes most significant bit first. `stored_length` replaces
// the real length in the header when given (>= 0). `data` must hold at least one byte.
std::string PackEncode(const std::string& data, std::int64_t stored_length = -1);

// An LZW file (1F 9D) of `data` with codes up to `max_width` bits. In block mode a clear
// code follows each time the table fills when `clear_when_full` is set.
std::string LzwEncode(const std::string& data, int max_width, bool block_mode,
                      bool clear_when_full = false);

// The given codes packed as the LZW decoder reads them (widths and groups), behind the
// three header bytes; for streams no encoder would make.
std::string LzwPackCodes(const std::vector<unsigned>& codes, int max_width, bool block_mode);

// The compressed data of the first member of an LHA archive with a level-2 header, as a
// 1F A0 stream with an end block (a zero code count) appended. Empty when the archive is
// not of that shape.
std::string CarveLh5Stream(const std::string& archive);

// An LZH block of `count` codes that all decode, without taking a bit, to `symbol` (a byte,
// or 253 + a match length), with the position code `position`.
BitFields Lh5SingleCodeBlock(std::uint32_t count, std::uint32_t symbol, std::uint32_t position);

// A 1F A0 stream of the given blocks' bits.
std::string Lh5Stream(std::initializer_list<BitFields> blocks);

}  // namespace testing_support
