#include "engine/container.h"

#include <memory>
#include <new>
#include <string>

#include "engine/inflate.h"
#include "engine/legacy.h"
#include "engine/library_decoders.h"
#include "engine/parallel_deflate.h"

namespace engine {
namespace {

constexpr std::uint8_t kMagic0 = 0x1F;
constexpr std::uint8_t kMagicGzip = 0x8B;
constexpr std::uint8_t kMagicOldGzip = 0x9E;
constexpr std::uint8_t kMagicPack = 0x1E;
constexpr std::uint8_t kMagicLzw = 0x9D;
constexpr std::uint8_t kMagicLzh = 0xA0;

// Today's formats: what follows the first two bytes of their signatures.
constexpr std::uint8_t kXz0 = 0xFD, kXz1 = 0x37;
constexpr std::array<std::uint8_t, 4> kXzRest = {0x7A, 0x58, 0x5A, 0x00};
constexpr std::uint8_t kZstd0 = 0x28, kZstd1 = 0xB5;
constexpr std::array<std::uint8_t, 2> kZstdRest = {0x2F, 0xFD};
// A skippable frame: 50 to 5F, then 2A 4D 18.
constexpr std::uint8_t kSkippableHighNibble = 0x50, kSkippable1 = 0x2A;
constexpr std::array<std::uint8_t, 2> kSkippableRest = {0x4D, 0x18};
// "BZh" and the block size, '1' to '9'.
constexpr std::uint8_t kBzip20 = 'B', kBzip21 = 'Z';
constexpr std::array<std::uint8_t, 1> kBzip2Rest = {'h'};
constexpr int kBzip2LowestSize = '1', kBzip2HighestSize = '9';
// An lzma file starts with its properties byte: (pb * 5 + lp) * 9 + lc, below 9 * 5 * 5.
constexpr int kLzmaPropertiesLimit = 225;

constexpr std::uint8_t kFlagHeaderCrc = 0x02;
constexpr std::uint8_t kFlagExtra = 0x04;
constexpr std::uint8_t kFlagName = 0x08;
constexpr std::uint8_t kFlagComment = 0x10;
constexpr std::uint8_t kFlagEnciphered = 0x20;
constexpr std::uint8_t kFlagsReserved = 0xC0;

constexpr std::uint8_t kOsByte = 11;
constexpr std::size_t kTimeFieldSize = 4;
constexpr std::size_t kHeaderCrcSize = 2;
constexpr std::size_t kStoredNameKept = 1024;  // longer names cannot fit a path anyway

void PutWord(IoContext& io, std::uint32_t value) {
  io.PutShort(static_cast<std::uint16_t>(value & 0xFFFF));
  io.PutShort(static_cast<std::uint16_t>(value >> 16));
}

}  // namespace

Status GzipWriter::Write(const MemberSettings& settings) {
  try {
    return io_.ResultOf(WriteMember(settings));
  } catch (const std::bad_alloc&) {  // the compressor's tables or blocks; threads joined
    io_.Stop();
    return Status::kNoMemory;
  }
}

Status GzipWriter::WriteMember(const MemberSettings& settings) {
  io_.output_count = 0;
  io_.PutByte(kMagic0);
  io_.PutByte(kMagicGzip);
  io_.PutByte(kMethodDeflate);
  // A stream without a name (standard input) stores none, as the format allows.
  const bool named = !settings.stored_name.empty();
  io_.PutByte(static_cast<std::uint8_t>((named ? kFlagName : 0) |
                                        (io_.options.encipher ? kFlagEnciphered : 0)));
  PutWord(io_, settings.time_stamp);
  io_.UpdateCrc(nullptr, 0);
  if (io_.Stopped()) return Status::kStopped;
  std::uint8_t extra_flags = 0;
  const auto deflater = std::make_unique<ParallelDeflater>(io_);
  deflater->Reset(settings.level, extra_flags);
  if (io_.Stopped()) return Status::kStopped;
  io_.PutByte(extra_flags);
  io_.PutByte(kOsByte);
  if (named) {
    for (char c : settings.stored_name) io_.PutByte(static_cast<std::uint8_t>(c));
    io_.PutByte(0);
  }
  const Status deflated = deflater->Run();
  if (deflated != Status::kDone) return deflated;
  PutWord(io_, io_.UpdateCrc(io_.window.data(), 0));
  PutWord(io_, static_cast<std::uint32_t>(io_.bytes_read));  // the size modulo 2^32
  io_.FlushOutput();
  return io_.Stopped() ? Status::kStopped : Status::kDone;
}

void GzipReader::Reset() {
  method_ = -1;
  member_count_ = 0;
  first_method_ = -1;
  last_member_ = false;
  accept_lzma_alone_ = false;
  taken_count_ = 0;
}

// Skips `count` header bytes; false when the input ended.
bool GzipReader::SkipBytes(std::size_t count) {
  for (std::size_t i = 0; i < count && !io_.Stopped(); ++i) io_.NextInputByte();
  return !io_.Stopped();
}

// Reads a zero-terminated field, keeping at most `keep` bytes of it.
bool GzipReader::ReadZeroTerminated(std::string* kept, std::size_t keep) {
  for (;;) {
    const int byte = io_.NextInputByte();
    if (io_.Stopped()) return false;
    if (byte == 0) return true;
    if (kept != nullptr && kept->size() < keep) kept->push_back(static_cast<char>(byte));
  }
}

// A header cut short before any output exists would otherwise end the file silently. (An
// interrupted treatment stops here too, with input still buffered: nothing to report.)
Status GzipReader::RefuseCutHeader() {
  const bool input_ended = io_.input_position >= io_.input_count;
  io_.Stop();
  return input_ended ? Status::kCutHeader : Status::kStopped;
}

Status GzipReader::ReadGzipHeader() {
  const int method = io_.NextInputByte();
  if (io_.Stopped()) return RefuseCutHeader();
  if (method != kMethodDeflate) {
    io_.Stop();
    return Status::kUnknownMethod;
  }
  const int flags = io_.NextInputByte();
  if (io_.Stopped()) return RefuseCutHeader();
  if (flags & kFlagEnciphered) {
    if (member_count_ == 1) {
      const auto key = io_.events != nullptr ? io_.events->AskKey() : std::nullopt;
      if (!key) {
        io_.Stop();
        return Status::kKeyCancelled;
      }
      io_.options.key = *key;
      io_.decipher_input = true;
      // The bytes already buffered were read in clear; from here on every fill is
      // deciphered.
      io_.cipher.Apply(io_.input.data(), io_.input_count, io_.options.key);
    } else if (!io_.decipher_input) {
      // A later member cannot start a cipher stream that begins at file offset 68.
      return Status::kNoMoreMembers;
    }
  }
  if (flags & kFlagsReserved) {
    io_.Stop();
    return Status::kReservedFlags;
  }
  // The time field is not applied: the restored file takes the compressed file's own time.
  if (!SkipBytes(kTimeFieldSize + 2)) return RefuseCutHeader();  // + extra flags and OS
  if (flags & kFlagExtra) {
    const int low = io_.NextInputByte();
    const int high = io_.NextInputByte();
    if (io_.Stopped() || !SkipBytes(static_cast<std::size_t>(low | (high << 8))))
      return RefuseCutHeader();
  }
  if (flags & kFlagName) {
    std::string stored;
    const bool first = member_count_ == 1;
    if (!ReadZeroTerminated(first ? &stored : nullptr, kStoredNameKept)) return RefuseCutHeader();
    if (first && io_.events != nullptr) io_.events->StoredName(stored);
  }
  if ((flags & kFlagComment) && !ReadZeroTerminated(nullptr, 0)) return RefuseCutHeader();
  // RFC 1952 header CRC: accepted and skipped.
  if ((flags & kFlagHeaderCrc) && !SkipBytes(kHeaderCrcSize)) return RefuseCutHeader();
  method_ = kMethodDeflate;
  return Status::kDone;
}

// Reads the rest of a signature after the two bytes taken; false when a byte differs or the
// input ended (the first member's end is reported by the read and stops the stream).
bool GzipReader::TakeSignature(std::span<const std::uint8_t> rest, bool first) {
  for (std::uint8_t expected : rest) {
    const int byte = io_.NextInputByte(!first);
    if (byte < 0 || io_.Stopped()) return false;
    taken_[taken_count_++] = static_cast<std::uint8_t>(byte);
    if (byte != expected) return false;
  }
  return true;
}

// Selects the decoder of today's formats whose signature starts with the two bytes taken.
// kDone (method_ stays -1 when none matches), or the first member's signature cut short.
Status GzipReader::ReadLibrarySignature(bool first) {
  const int b0 = taken_[0];
  const int b1 = taken_[1];
  bool matched = false;
  int method = -1;
  if (b0 == kXz0 && b1 == kXz1) {
    method = kMethodXz;
    matched = TakeSignature(kXzRest, first);
  } else if (b0 == kZstd0 && b1 == kZstd1) {
    method = kMethodZstd;
    matched = TakeSignature(kZstdRest, first);
  } else if ((b0 & 0xF0) == kSkippableHighNibble && b1 == kSkippable1) {
    method = kMethodZstd;
    matched = TakeSignature(kSkippableRest, first);
  } else if (b0 == kBzip20 && b1 == kBzip21) {
    method = kMethodBzip2;
    if (TakeSignature(kBzip2Rest, first)) {
      const int size = io_.NextInputByte(!first);
      if (size >= 0 && !io_.Stopped()) taken_[taken_count_++] = static_cast<std::uint8_t>(size);
      matched = size >= kBzip2LowestSize && size <= kBzip2HighestSize;
    }
  } else if (first && accept_lzma_alone_ && b0 < kLzmaPropertiesLimit) {
    method = kMethodLzma;
    matched = true;
    last_member_ = true;  // nothing marks where an lzma stream would end and another begin
  }
  if (first && io_.Stopped()) return RefuseCutHeader();
  if (matched && (first || method == first_method_)) method_ = method;
  return Status::kDone;
}

Status GzipReader::ReadHeader() {
  const Status status = ParseHeader();
  // Bytes that could not be read are neither another format nor a header cut short. (An
  // input that ended early keeps its own kCutHeader.)
  return io_.failure == Status::kReadFailed ? Status::kReadFailed : status;
}

Status GzipReader::ParseHeader() {
  member_count_ += 1;
  method_ = -1;
  last_member_ = false;
  taken_count_ = 0;
  const bool first = member_count_ == 1;
  const bool gzip_family = first || !IsLibraryMethod(first_method_);
  // After a good member an end of input is no error: it is simply the end.
  const int b0 = io_.NextInputByte(!first);
  const int b1 = b0 < 0 ? -1 : io_.NextInputByte(!first);
  if (gzip_family && b0 == kMagic0 && (b1 == kMagicGzip || b1 == kMagicOldGzip)) {
    const Status status = ReadGzipHeader();
    if (first && status == Status::kDone) first_method_ = method_;
    return status;
  }
  if (gzip_family && b0 == kMagic0 && b1 == kMagicPack) {
    method_ = kMethodPack;
  } else if (gzip_family && b0 == kMagic0 && b1 == kMagicLzw) {
    method_ = kMethodLzw;
    last_member_ = true;
  } else if (gzip_family && b0 == kMagic0 && b1 == kMagicLzh) {
    method_ = kMethodLzh;
    last_member_ = true;
  } else if (b1 >= 0 && !io_.Stopped() && (first || IsLibraryMethod(first_method_))) {
    taken_[0] = static_cast<std::uint8_t>(b0);
    taken_[1] = static_cast<std::uint8_t>(b1);
    taken_count_ = 2;
    const Status status = ReadLibrarySignature(first);
    if (status != Status::kDone) return status;
  }
  if (method_ >= 0) {
    if (first) first_method_ = method_;
    return Status::kDone;
  }
  last_member_ = false;
  if (first) {  // also a file too short to hold a signature
    io_.Stop();
    return Status::kNotOurFormat;
  }
  return Status::kNoMoreMembers;
}

Status GzipReader::RestoreMember() {
  Status status = Status::kNoMemory;
  try {
    status = DecodeMember();
  } catch (const std::bad_alloc&) {  // a decoder's tables
    io_.Stop();
  }
  // A write that failed behind the decoder ends the member as if it had failed at once.
  io_.SettleOutput();
  return io_.ResultOf(status);
}

Status GzipReader::DecodeMember() {
  switch (method_) {
    case kMethodDeflate:
      return RestoreDeflate();
    case kMethodPack:
      return PackDecoder(io_).Run();
    case kMethodLzw:
      return LzwDecoder(io_).Run();
    case kMethodLzh:
      return LzhDecoder(io_).Run();
    case kMethodXz:
      return XzDecoder(io_, taken(), XzDecoder::Format::kXz).Run();
    case kMethodLzma:
      return XzDecoder(io_, taken(), XzDecoder::Format::kLzmaAlone).Run();
    case kMethodBzip2:
      return Bzip2Decoder(io_, taken()).Run();
    case kMethodZstd:
      return ZstdDecoder(io_, taken()).Run();
    default:
      return Status::kStopped;
  }
}

// Reads a 32-bit little-endian trailer field.
std::uint32_t GzipReader::ReadTrailerWord() {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) {
    const int byte = io_.NextInputByte();
    value |= static_cast<std::uint32_t>(byte & 0xFF) << (8 * i);
  }
  return value;
}

Status GzipReader::RestoreDeflate() {
  io_.UpdateCrc(nullptr, 0);
  const Status result = std::make_unique<Inflater>(io_)->Run();
  if (result == Status::kBadData || result == Status::kBadBlockType)
    return io_.decipher_input ? Status::kKeyMismatch : result;
  if (result != Status::kDone) return result;
  const std::uint32_t stored_crc = ReadTrailerWord();
  const std::uint32_t stored_size = ReadTrailerWord();
  const std::uint32_t restored_crc = io_.UpdateCrc(io_.window.data(), 0);  // settles the output
  if (io_.Stopped()) return io_.ResultOf(Status::kStopped);
  if (stored_crc != restored_crc)
    return io_.decipher_input ? Status::kKeyMismatch : Status::kCrcMismatch;
  // The trailer holds the length modulo 2^32.
  if (stored_size != static_cast<std::uint32_t>(io_.bytes_written)) return Status::kSizeMismatch;
  return Status::kDone;
}

bool GzipReader::MoreInput() {
  if (io_.input_position < io_.input_count) return true;
  if (io_.FillInput(true) < 0) return false;
  io_.input_position = 0;  // the byte stays for the next header
  return true;
}

}  // namespace engine
