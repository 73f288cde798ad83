// The walk through an archive's records, by their signatures, from the first byte on.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "archives/common/archive_input.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"
#include "platform/files.h"

namespace zip {

namespace {

constexpr std::uint32_t kSpanningMarker = 0x30304B50;  // "PK00"
constexpr std::uint32_t kDataDescriptor = 0x08074B50;  // "PK" 07 08
constexpr std::uint32_t kLocalHeader = 0x04034B50;     // "PK" 03 04
constexpr std::uint32_t kCentralEntry = 0x02014B50;    // "PK" 01 02
constexpr std::uint32_t kEndOfDirectory = 0x06054B50;  // "PK" 05 06

constexpr std::int64_t kDataDescriptorSkip = 12;

// Local header, after its signature.
constexpr std::size_t kLocalHeaderSize = 26;
constexpr std::size_t kLocalFlags = 2;
constexpr std::size_t kLocalMethod = 4;
constexpr std::size_t kLocalTime = 6;
constexpr std::size_t kLocalDate = 8;
constexpr std::size_t kLocalCrc = 10;
constexpr std::size_t kLocalCompressedSize = 14;
constexpr std::size_t kLocalUncompressedSize = 18;
constexpr std::size_t kLocalNameLength = 22;
constexpr std::size_t kLocalExtraLength = 24;

// Central directory entry, after its signature.
constexpr std::size_t kCentralSize = 42;
constexpr std::size_t kCentralNameLength = 24;
constexpr std::size_t kCentralExtraLength = 26;
constexpr std::size_t kCentralCommentLength = 28;

// End of central directory, after its signature.
constexpr std::size_t kEndSize = 18;
constexpr std::size_t kEndCommentLength = 16;

// The self-extractor scan gives up after this many bytes that start no local header.
constexpr int kScanAttempts = 75000;

constexpr std::uint8_t kFlagEnciphered = 0x01;

constexpr char kReadErrorText[] = "Read ERROR on :";
constexpr char kSignatureReadErrorText[] = "readerror on :  ";
constexpr char kInvalidHeaderText[] = " Invalid Zipfile Header ";
constexpr char kInvalidExeText[] = " Invalid EXE Zipfile or Arjfile Header ";
constexpr char kEncipheredText[] =
    "Encrypted ZIP file \n Brivana cannot decrypt \n  the ZIP type file \n if you don't know "
    "the ZIP key \n of this file use ZIPcrack \n\n Tip :\nCrypt your files with Brivana \nit's "
    "more secure !!\n";
constexpr char kNameCutText[] =
    "This name is longer than 255 bytes: only its first 255 "
    "bytes are kept.";

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadExact(archives::ArchiveInput& input, void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const long n = input.Read(bytes, count);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Skipping never moves backwards, so every walk ends.
void SkipForward(archives::ArchiveInput& input, std::int64_t count) {
  input.Seek(count, SEEK_CUR);
}

// Looks for "PK" 03 04 after a self-extractor's stub, giving up after kScanAttempts bytes
// that start no signature. A byte that breaks a partial match may start the signature
// itself (a stub ending in 'P' must not hide the first member). On success the archive is
// positioned just after the signature.
bool ScanForLocalHeader(archives::ArchiveInput& input) {
  static constexpr std::array<int, 3> kRest = {'K', 3, 4};
  std::array<std::uint8_t, 4096> buffer{};
  std::size_t have = 0;
  std::size_t position = 0;
  std::int64_t offset = input.Seek(0, SEEK_CUR);
  auto next = [&]() -> int {
    if (position == have) {
      const long n = input.Read(buffer.data(), buffer.size());
      if (n <= 0) return -1;
      have = static_cast<std::size_t>(n);
      position = 0;
    }
    ++offset;
    return buffer[position++];
  };
  int byte = next();
  for (int attempts = 0; byte >= 0 && attempts < kScanAttempts; ++attempts) {
    if (byte != 'P') {
      byte = next();
      continue;
    }
    std::size_t matched = 0;
    while (matched < kRest.size() && (byte = next()) == kRest[matched]) ++matched;
    if (matched == kRest.size()) {
      input.Seek(offset, SEEK_SET);
      return true;
    }
  }
  return false;
}

void DecodeLocalHeader(const std::array<std::uint8_t, kLocalHeaderSize>& h, Member& m) {
  m.flags = static_cast<std::uint8_t>(Le16(&h[kLocalFlags]) & 0xFF);
  m.method = static_cast<std::uint8_t>(Le16(&h[kLocalMethod]) & 0xFF);
  m.time = Le16(&h[kLocalTime]);
  m.date = Le16(&h[kLocalDate]);
  m.crc = Le32(&h[kLocalCrc]);
  m.compressed_size = Le32(&h[kLocalCompressedSize]);
  m.uncompressed_size = Le32(&h[kLocalUncompressedSize]);
  m.name_length = Le16(&h[kLocalNameLength]);
  m.extra_length = Le16(&h[kLocalExtraLength]);
}

// Reads the stored name; only its first kNameMax bytes are kept.
bool ReadName(archives::ArchiveInput& input, Member& m) {
  std::array<char, kNameMax + 1> name{};
  const std::size_t kept = m.name_length < kNameMax ? m.name_length : kNameMax;
  if (!ReadExact(input, name.data(), kept)) return false;
  m.name_cut = m.name_length > kNameMax;
  if (m.name_cut) SkipForward(input, m.name_length - kNameMax);
  m.name = name.data();  // a zero byte ends the name
  return true;
}

bool WantsMember(const ZipWalk& walk, const Member& m) {
  return walk.mode != Mode::kExtractOne || m.name == walk.wanted_name;
}

// Lists or extracts one member. 0 to go on, 1 when the walk must stop.
int HandleLocalHeader(ZipWalk& walk) {
  archives::ArchiveInput& input = walk.input;
  engine::IoContext& io = walk.engine.io;
  Member& m = walk.member;
  m = Member{};
  ++walk.listing.member_count;
  std::array<std::uint8_t, kLocalHeaderSize> header{};
  if (!ReadExact(input, header.data(), header.size())) {
    ReportArchiveFault(walk, kReadErrorText);
    return 1;
  }
  DecodeLocalHeader(header, m);
  if (!ReadName(input, m)) {
    ReportArchiveFault(walk, kReadErrorText);
    return 1;
  }
  SkipForward(input, m.extra_length);
  m.data_offset = input.Seek(0, SEEK_CUR);
  if (m.name_cut) ReportMemberFault(walk, m.name, kNameCutText);

  io.allowance_reset = false;
  io.read_allowance = m.compressed_size;
  int result = 0;
  if (walk.mode == Mode::kList) {
    walk.listing.total_compressed += m.compressed_size;
    walk.listing.total_uncompressed += m.uncompressed_size;
    if (walk.entry_list != nullptr) walk.entry_list->push_back(EntryOf(m));
  } else if (WantsMember(walk, m)) {
    if (m.flags & kFlagEnciphered) {
      ReportMemberFault(walk, m.name, kEncipheredText);
      ++walk.report.refused;
    } else {
      if (walk.mode == Mode::kExtractOne) {
        io.ResetCounters();
        io.input_size = m.compressed_size;
      }
      result = ExtractCurrentMember(walk);
    }
  }
  input.Seek(m.data_offset + m.compressed_size, SEEK_SET);
  return result;
}

bool SkipCentralEntry(archives::ArchiveInput& input) {
  std::array<std::uint8_t, kCentralSize> entry{};
  if (!ReadExact(input, entry.data(), entry.size())) return false;
  SkipForward(input, static_cast<std::int64_t>(Le16(&entry[kCentralNameLength])) +
                         Le16(&entry[kCentralExtraLength]) + Le16(&entry[kCentralCommentLength]));
  return true;
}

bool SkipEndRecord(archives::ArchiveInput& input) {
  std::array<std::uint8_t, kEndSize> end{};
  if (!ReadExact(input, end.data(), end.size())) return false;
  SkipForward(input, Le16(&end[kEndCommentLength]));
  return true;
}

// The end record at the end of the file (its comment, if any, fits the tail read here).
constexpr std::size_t kTailSearch = 1024 + kEndSize + 4;
constexpr std::size_t kEndCentralSize = 8;  // in the end record, after the signature
constexpr std::size_t kEndCentralOffset = 12;
constexpr std::size_t kCentralLocalOffset = 38;  // in a central entry, after the signature

// Where the archive that a self-extractor's end record describes begins: the first member
// named by the central directory, moved by as much as the stub shifted the whole archive.
// The stub is the self-extractor's own code and may hold archives of its own; the one the
// file carries is the one its end record points at. -1 when the file has no usable end
// record (the scan from the front then decides).
std::int64_t DescribedArchiveStart(archives::ArchiveInput& input) {
  const std::int64_t size = input.Seek(0, SEEK_END);
  if (size < static_cast<std::int64_t>(kEndSize + 4)) return -1;
  std::array<std::uint8_t, kTailSearch> tail{};
  const std::int64_t tail_start =
      std::max<std::int64_t>(0, size - static_cast<std::int64_t>(tail.size()));
  const std::size_t have = static_cast<std::size_t>(size - tail_start);
  if (input.Seek(tail_start, SEEK_SET) != tail_start || !ReadExact(input, tail.data(), have))
    return -1;
  for (std::size_t at = have - (kEndSize + 4) + 1; at-- > 0;) {
    if (Le32(&tail[at]) != kEndOfDirectory) continue;
    const std::uint8_t* end = &tail[at + 4];
    if (at + 4 + kEndSize + Le16(&end[kEndCommentLength]) != have) continue;
    const std::int64_t end_position = tail_start + static_cast<std::int64_t>(at);
    const std::int64_t central_size = Le32(&end[kEndCentralSize]);
    const std::int64_t central_start = end_position - central_size;
    const std::int64_t shift = central_start - Le32(&end[kEndCentralOffset]);
    if (central_size < static_cast<std::int64_t>(4 + kCentralSize) || central_start < 0 ||
        shift < 0)
      return -1;
    std::array<std::uint8_t, 4 + kCentralSize> entry{};
    if (input.Seek(central_start, SEEK_SET) != central_start ||
        !ReadExact(input, entry.data(), entry.size()) || Le32(entry.data()) != kCentralEntry)
      return -1;
    const std::int64_t start = Le32(&entry[4 + kCentralLocalOffset]) + shift;
    std::array<std::uint8_t, 4> signature{};
    if (start >= central_start || input.Seek(start, SEEK_SET) != start ||
        !ReadExact(input, signature.data(), signature.size()) ||
        Le32(signature.data()) != kLocalHeader)
      return -1;
    return start;
  }
  return -1;
}

// An unknown record: the stub of a self-extractor, or the end of a damaged archive.
int HandleUnknownRecord(ZipWalk& walk) {
  archives::ArchiveInput& input = walk.input;
  if (walk.listing.self_extractor || LowerExtension(walk.archive_path) != ".exe") {
    ReportArchiveFault(walk, kInvalidHeaderText);
    walk.listing.valid = false;
    return 1;
  }
  // The signature may begin inside the four bytes just read.
  const std::int64_t resume = input.Seek(-3, SEEK_CUR);
  const std::int64_t described = DescribedArchiveStart(input);
  if (described >= resume && described - resume < kScanAttempts) {
    input.Seek(described + 4, SEEK_SET);
    walk.listing.self_extractor = true;
    return HandleLocalHeader(walk);
  }
  input.Seek(resume, SEEK_SET);
  if (!ScanForLocalHeader(input)) {
    ReportArchiveFault(walk, kInvalidExeText);
    walk.listing.valid = false;
    return 1;
  }
  walk.listing.self_extractor = true;
  return HandleLocalHeader(walk);
}

}  // namespace

int WalkArchive(ZipWalk& walk) {
  archives::ArchiveInput& input = walk.input;
  engine::IoContext& io = walk.engine.io;
  walk.events.ConnectEngine(io);
  walk.events.ArchiveOpened(walk.archive_path);
  io.end_of_input_accepted = true;
  // Extracting everything shows its progress against the whole archive.
  const std::int64_t archive_size = input.Seek(0, SEEK_END);
  if (input.Seek(0, SEEK_SET) != 0) {
    ReportArchiveFault(walk, kSignatureReadErrorText);
    return 1;
  }
  if (walk.mode == Mode::kExtractAll) io.input_size = static_cast<std::uint64_t>(archive_size);
  for (;;) {
    std::array<std::uint8_t, 4> signature{};
    if (!ReadExact(input, signature.data(), signature.size())) {
      ReportArchiveFault(walk, kSignatureReadErrorText);
      return 1;
    }
    int result = 0;
    switch (Le32(signature.data())) {
      case kSpanningMarker:
        break;
      case kDataDescriptor:
        SkipForward(input, kDataDescriptorSkip);
        break;
      case kLocalHeader:
        result = HandleLocalHeader(walk);
        break;
      case kCentralEntry:
        if (!SkipCentralEntry(input)) {
          ReportArchiveFault(walk, kReadErrorText);
          return 1;
        }
        break;
      case kEndOfDirectory:
        if (!SkipEndRecord(input)) {
          ReportArchiveFault(walk, kReadErrorText);
          return 1;
        }
        return 0;
      default:
        result = HandleUnknownRecord(walk);
        break;
    }
    if (result != 0) return result;
  }
}

std::string LowerExtension(const std::string& path) {
  const auto dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace zip
