// The walk through an archive's records, by their signatures, from the first byte on.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_output.h"
#include "platform/files.h"

namespace zip {

ZipReader zip_reader;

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

constexpr const char* kCantOpenText = "Can't open input file: ";
constexpr const char* kReadErrorText = "Read ERROR on :";
constexpr const char* kSignatureReadErrorText = "readerror on :  ";
constexpr const char* kInvalidHeaderText = " Invalid Zipfile Header ";
constexpr const char* kInvalidExeText = " Invalid EXE Zipfile or Arjfile Header ";
constexpr const char* kEncipheredText =
    "Encrypted ZIP file \n Brivana cannot decrypt \n  the ZIP type file \n if you don't know "
    "the ZIP key \n of this file use ZIPcrack \n\n Tip :\nCrypt your files with Brivana \nit's "
    "more secure !!\n";
constexpr const char* kNameCutText =
    "This name is longer than 255 bytes: only its first 255 "
    "bytes are kept.";

std::uint16_t Le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}
std::uint32_t Le32(const std::uint8_t* p) {
  return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
         (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

bool ReadExact(void* buffer, std::size_t count) {
  auto* bytes = static_cast<std::uint8_t*>(buffer);
  while (count > 0) {
    const long n = files::Read(zip_reader.fd, bytes, count);
    if (n <= 0) return false;
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  return true;
}

// Skipping never moves backwards, so every walk ends.
void SkipForward(std::int64_t count) {
  files::Seek(zip_reader.fd, count, SEEK_CUR);
}

// Looks for "PK" 03 04 after a self-extractor's stub, giving up after kScanAttempts bytes
// that start no signature. A byte that breaks a partial match may start the signature
// itself (a stub ending in 'P' must not hide the first member). On success the archive is
// positioned just after the signature.
bool ScanForLocalHeader() {
  static constexpr std::array<int, 3> kRest = {'K', 3, 4};
  std::array<std::uint8_t, 4096> buffer{};
  std::size_t have = 0;
  std::size_t position = 0;
  std::int64_t offset = files::Seek(zip_reader.fd, 0, SEEK_CUR);
  auto next = [&]() -> int {
    if (position == have) {
      const long n = files::Read(zip_reader.fd, buffer.data(), buffer.size());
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
      files::Seek(zip_reader.fd, offset, SEEK_SET);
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
bool ReadName(Member& m) {
  std::array<char, kNameMax + 1> name{};
  const std::size_t kept = std::min<std::size_t>(m.name_length, kNameMax);
  if (!ReadExact(name.data(), kept)) return false;
  m.name_cut = m.name_length > kNameMax;
  if (m.name_cut) SkipForward(m.name_length - kNameMax);
  m.name = name.data();  // a zero byte ends the name
  return true;
}

bool WantsMember(const Member& m) {
  return zip_reader.mode != Mode::kExtractOne || m.name == zip_reader.wanted_name;
}

// Lists or extracts one member. 0 to go on, 1 when the walk must stop.
int HandleLocalHeader() {
  Member& m = zip_reader.member;
  m = Member{};
  ++zip_reader.member_count;
  std::array<std::uint8_t, kLocalHeaderSize> header{};
  if (!ReadExact(header.data(), header.size())) {
    ShowArchiveError(kReadErrorText);
    return 1;
  }
  DecodeLocalHeader(header, m);
  if (!ReadName(m)) {
    ShowArchiveError(kReadErrorText);
    return 1;
  }
  SkipForward(m.extra_length);
  m.data_offset = files::Seek(zip_reader.fd, 0, SEEK_CUR);
  if (m.name_cut) ShowMemberError(m.name, kNameCutText);

  zip_engine.io.allowance_reset = false;
  zip_engine.io.read_allowance = m.compressed_size;
  int result = 0;
  if (zip_reader.mode == Mode::kList) {
    zip_reader.total_compressed += m.compressed_size;
    zip_reader.total_uncompressed += m.uncompressed_size;
    if (zip_reader.entry_list != nullptr) zip_reader.entry_list->push_back(EntryOf(m));
  } else if (WantsMember(m)) {
    if (m.flags & kFlagEnciphered) {
      ShowMemberError(m.name, kEncipheredText);
      ++zip_reader.report.refused;
    } else {
      if (zip_reader.mode == Mode::kExtractOne) {
        zip_engine.io.ResetCounters();
        zip_engine.io.input_size = m.compressed_size;
      } else {
        zip_engine.io.input_size = zip_reader.total_compressed;
      }
      result = ExtractCurrentMember();
    }
  }
  files::Seek(zip_reader.fd, m.data_offset + m.compressed_size, SEEK_SET);
  return result;
}

bool SkipCentralEntry() {
  std::array<std::uint8_t, kCentralSize> entry{};
  if (!ReadExact(entry.data(), entry.size())) return false;
  SkipForward(static_cast<std::int64_t>(Le16(&entry[kCentralNameLength])) +
              Le16(&entry[kCentralExtraLength]) + Le16(&entry[kCentralCommentLength]));
  return true;
}

bool SkipEndRecord() {
  std::array<std::uint8_t, kEndSize> end{};
  if (!ReadExact(end.data(), end.size())) return false;
  SkipForward(Le16(&end[kEndCommentLength]));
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
std::int64_t DescribedArchiveStart() {
  const int fd = zip_reader.fd;
  const std::int64_t size = files::Seek(fd, 0, SEEK_END);
  if (size < static_cast<std::int64_t>(kEndSize + 4)) return -1;
  std::array<std::uint8_t, kTailSearch> tail{};
  const std::int64_t tail_start = std::max<std::int64_t>(0, size - static_cast<std::int64_t>(tail.size()));
  const std::size_t have = static_cast<std::size_t>(size - tail_start);
  if (files::Seek(fd, tail_start, SEEK_SET) != tail_start || !ReadExact(tail.data(), have))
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
    if (files::Seek(fd, central_start, SEEK_SET) != central_start ||
        !ReadExact(entry.data(), entry.size()) || Le32(entry.data()) != kCentralEntry)
      return -1;
    const std::int64_t start = Le32(&entry[4 + kCentralLocalOffset]) + shift;
    std::array<std::uint8_t, 4> signature{};
    if (start >= central_start || files::Seek(fd, start, SEEK_SET) != start ||
        !ReadExact(signature.data(), signature.size()) || Le32(signature.data()) != kLocalHeader)
      return -1;
    return start;
  }
  return -1;
}

// An unknown record: the stub of a self-extractor, or the end of a damaged archive.
int HandleUnknownRecord() {
  if (zip_reader.self_extractor || LowerExtension(zip_reader.archive_path) != ".exe") {
    ShowArchiveError(kInvalidHeaderText);
    zip_reader.listing_valid = false;
    return 1;
  }
  // The signature may begin inside the four bytes just read.
  const std::int64_t resume = files::Seek(zip_reader.fd, -3, SEEK_CUR);
  const std::int64_t described = DescribedArchiveStart();
  if (described >= resume && described - resume < kScanAttempts) {
    files::Seek(zip_reader.fd, described + 4, SEEK_SET);
    zip_reader.self_extractor = true;
    return HandleLocalHeader();
  }
  files::Seek(zip_reader.fd, resume, SEEK_SET);
  if (!ScanForLocalHeader()) {
    ShowArchiveError(kInvalidExeText);
    zip_reader.listing_valid = false;
    return 1;
  }
  zip_reader.self_extractor = true;
  return HandleLocalHeader();
}

int WalkRecords() {
  for (;;) {
    std::array<std::uint8_t, 4> signature{};
    if (!ReadExact(signature.data(), signature.size())) {
      ShowArchiveError(kSignatureReadErrorText);
      return 1;
    }
    int result = 0;
    switch (Le32(signature.data())) {
      case kSpanningMarker:
        break;
      case kDataDescriptor:
        SkipForward(kDataDescriptorSkip);
        break;
      case kLocalHeader:
        result = HandleLocalHeader();
        break;
      case kCentralEntry:
        if (!SkipCentralEntry()) {
          ShowArchiveError(kReadErrorText);
          return 1;
        }
        break;
      case kEndOfDirectory:
        if (!SkipEndRecord()) {
          ShowArchiveError(kReadErrorText);
          return 1;
        }
        return 0;
      default:
        result = HandleUnknownRecord();
        break;
    }
    if (result != 0) return result;
  }
}

int Walk(const std::string& path, Mode mode) {
  zip_reader.archive_path = path;
  zip_reader.mode = mode;
  zip_reader.self_extractor = false;
  zip_reader.overwrite_all = false;
  zip_reader.skip_all = false;
  zip_reader.report = archives::ExtractReport{};
  zip_reader.fd = files::OpenRead(path);
  if (zip_reader.fd < 0) {
    ShowArchiveError(kCantOpenText);
    return 1;
  }
  if (zip_engine.archive_named) zip_engine.archive_named(path);
  zip_engine.input.fd = zip_reader.fd;
  zip_engine.io.end_of_input_accepted = true;

  const int result = WalkRecords();

  files::Close(zip_reader.fd);
  zip_reader.fd = -1;
  // The engine goes back to what ordinary treatments expect.
  zip_engine.input.fd = -1;
  zip_engine.io.allowance_reset = true;
  zip_engine.io.end_of_input_accepted = false;
  zip_engine.io.ResetCounters();
  return result;
}

archives::ExtractReport Extract(const std::string& path, Mode mode) {
  const bool stopped = Walk(path, mode) != 0;
  archives::ExtractReport report = zip_reader.report;
  report.archive_failed = stopped;
  return report;
}

}  // namespace

void ResetZipReader() {
  zip_reader = ZipReader{};
}

std::string LowerExtension(const std::string& path) {
  const auto dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

int ListZipArchive(const std::string& path, std::vector<std::string>& lines) {
  archives::EntryList entries;
  const int result = ListZipArchive(path, entries);
  archives::AppendListingLines(entries, FormatListingLine, lines);
  return result;
}

int ListZipArchive(const std::string& path, archives::EntryList& entry_list) {
  zip_reader.member_count = 0;
  zip_reader.total_compressed = 0;
  zip_reader.total_uncompressed = 0;
  zip_reader.listing_valid = true;
  zip_reader.entry_list = &entry_list;
  const int result = Walk(path, Mode::kList);
  zip_reader.entry_list = nullptr;
  return result;
}

archives::ExtractReport ExtractZipArchive(const std::string& path) {
  return Extract(path, Mode::kExtractAll);
}

archives::ExtractReport ExtractZipMember(const std::string& path, std::string_view name) {
  zip_reader.wanted_name = std::string(name);
  return Extract(path, Mode::kExtractOne);
}

}  // namespace zip
