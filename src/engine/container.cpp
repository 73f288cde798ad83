#include "engine/container.h"

#include <memory>
#include <string>

#include "engine/inflate.h"
#include "engine/legacy.h"
#include "engine/parallel_deflate.h"

namespace engine {
namespace {

constexpr std::uint8_t kMagic0 = 0x1F;
constexpr std::uint8_t kMagicGzip = 0x8B;
constexpr std::uint8_t kMagicOldGzip = 0x9E;
constexpr std::uint8_t kMagicPack = 0x1E;
constexpr std::uint8_t kMagicLzw = 0x9D;
constexpr std::uint8_t kMagicLzh = 0xA0;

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
  io_.output_count = 0;
  io_.PutByte(kMagic0);
  io_.PutByte(kMagicGzip);
  io_.PutByte(kMethodDeflate);
  io_.PutByte(static_cast<std::uint8_t>(kFlagName | (io_.options.encipher ? kFlagEnciphered : 0)));
  PutWord(io_, settings.time_stamp);
  io_.UpdateCrc(nullptr, 0);
  if (io_.Stopped()) return Status::kStopped;
  std::uint8_t extra_flags = 0;
  const auto deflater = std::make_unique<ParallelDeflater>(io_);
  deflater->Reset(settings.level, extra_flags);
  if (io_.Stopped()) return Status::kStopped;
  io_.PutByte(extra_flags);
  io_.PutByte(kOsByte);
  for (char c : settings.stored_name) io_.PutByte(static_cast<std::uint8_t>(c));
  io_.PutByte(0);
  if (deflater->Run() != Status::kDone) return Status::kStopped;
  PutWord(io_, io_.UpdateCrc(io_.window.data(), 0));
  PutWord(io_, static_cast<std::uint32_t>(io_.bytes_read));  // the size modulo 2^32
  io_.FlushOutput();
  return io_.Stopped() ? Status::kStopped : Status::kDone;
}

void GzipReader::Reset() {
  method_ = -1;
  member_count_ = 0;
  last_member_ = false;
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

Status GzipReader::ReadHeader() {
  member_count_ += 1;
  method_ = -1;
  last_member_ = false;
  const bool first = member_count_ == 1;
  // After a good member an end of input is no error: it is simply the end.
  const int b0 = io_.NextInputByte(!first);
  const int b1 = b0 < 0 ? -1 : io_.NextInputByte(!first);
  if (b0 == kMagic0 && (b1 == kMagicGzip || b1 == kMagicOldGzip)) return ReadGzipHeader();
  if (b0 == kMagic0 && b1 == kMagicPack) {
    method_ = kMethodPack;
  } else if (b0 == kMagic0 && b1 == kMagicLzw) {
    method_ = kMethodLzw;
    last_member_ = true;
  } else if (b0 == kMagic0 && b1 == kMagicLzh) {
    method_ = kMethodLzh;
    last_member_ = true;
  }
  if (method_ >= 0) return Status::kDone;
  if (first) {  // also a file too short to hold a signature
    io_.Stop();
    return Status::kNotOurFormat;
  }
  return Status::kNoMoreMembers;
}

Status GzipReader::RestoreMember() {
  const Status status = DecodeMember();
  // A write that failed behind the decoder ends the member as if it had failed at once.
  return io_.SettleOutput() ? status : Status::kStopped;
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
  if (io_.Stopped()) return Status::kStopped;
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
