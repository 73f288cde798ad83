// The compressed-file container: a gzip member (RFC 1952) around a deflate stream, with
// flag 0x20 for a file whose bytes from offset 68 on are enciphered. The reader also takes
// the older single-file formats, and today's (xz, lzma, bzip2, zstd), by their signature.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "engine/io.h"

namespace engine {

inline constexpr int kMethodLzw = 1;
inline constexpr int kMethodPack = 2;
inline constexpr int kMethodLzh = 3;
inline constexpr int kMethodDeflate = 8;
// Today's formats, each restored by the library made for it (library_decoders.h).
inline constexpr int kMethodXz = 10;
inline constexpr int kMethodLzma = 11;
inline constexpr int kMethodBzip2 = 12;
inline constexpr int kMethodZstd = 13;

constexpr bool IsLibraryMethod(int method) {
  return method >= kMethodXz && method <= kMethodZstd;
}

struct MemberSettings {
  int level = 6;                 // the compression level in effect
  std::uint32_t time_stamp = 0;  // the input's modification time
  std::string stored_name;       // the input's base name
};

class GzipWriter {
 public:
  explicit GzipWriter(IoContext& io) : io_(io) {}

  // Writes one member through the context: header, deflate stream of the whole input (on
  // the options' threads, see parallel_deflate.h), CRC-32 and size. kDone; kReadFailed or
  // kWriteFailed (reported, the stream stopped); kNoMemory (not reported: the stream is
  // stopped and the caller tells it); kStopped when stopped from outside.
  Status Write(const MemberSettings& settings);

 private:
  Status WriteMember(const MemberSettings& settings);

  IoContext& io_;
};

class GzipReader {
 public:
  explicit GzipReader(IoContext& io) : io_(io) {}

  // Back to the first member of a new input; an lzma file is not taken.
  void Reset();

  // An lzma file has no signature beyond its first byte (the properties, below 225): the
  // caller that knows it by its name lets the reader take it.
  void AcceptLzmaAlone(bool accept) { accept_lzma_alone_ = accept; }

  // Reads the header of the next member and selects its decoder. kDone, or why the member
  // is refused (the stream is then stopped): kNotOurFormat, kUnknownMethod, kReservedFlags,
  // kKeyCancelled, kCutHeader (the input ended), kReadFailed (reported), kStopped; or
  // kNoMoreMembers for a later member that is not valid, whose earlier members stand. The key of an enciphered input
  // and its stored name go through the context's events while the header is read. After a
  // member of today's formats only another of the same format follows, and after one of the
  // gzip family only another of that family.
  Status ReadHeader();

  // Restores the member's data. Deflate: kDone, kBadData, kBadBlockType, kNoMemory,
  // kCrcMismatch, kSizeMismatch, kKeyMismatch (an enciphered input that fails), kStopped;
  // the older formats: as their decoders say (legacy.h); today's formats: as theirs say
  // (library_decoders.h). Whatever the decoder says, a member whose input or output failed
  // ends in that failure, reported as it happened: kReadFailed, kTruncated or kWriteFailed
  // (IoContext::ResultOf). Behind a write-behind sink, the output is settled before the
  // result stands.
  Status RestoreMember();

  // Restores a deflate member's data and checks its trailer (as RestoreMember for method 8).
  Status RestoreDeflate();

  // True when the input holds another byte after the current member.
  bool MoreInput();

  int method() const { return method_; }
  bool last_member() const { return last_member_; }
  int member_count() const { return member_count_; }

 private:
  Status ParseHeader();
  Status DecodeMember();
  Status ReadGzipHeader();
  Status ReadLibrarySignature(bool first);
  bool TakeSignature(std::span<const std::uint8_t> rest, bool first);
  std::span<const std::uint8_t> taken() const { return {taken_.data(), taken_count_}; }
  Status RefuseCutHeader();
  bool SkipBytes(std::size_t count);
  bool ReadZeroTerminated(std::string* kept, std::size_t keep);
  std::uint32_t ReadTrailerWord();

  IoContext& io_;
  int method_ = -1;
  int member_count_ = 0;
  int first_method_ = -1;
  bool last_member_ = false;
  bool accept_lzma_alone_ = false;
  // The signature bytes of a member of today's formats, which its library decodes too.
  std::array<std::uint8_t, 6> taken_{};
  std::size_t taken_count_ = 0;
};

}  // namespace engine
