// The walk through an archive's records, by their signatures, from the first byte on.
#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>

#include "archives/common/archive_input.h"
#include "archives/zip/zip_central.h"
#include "archives/zip/zip_fields.h"
#include "archives/zip/zip_internal.h"
#include "archives/zip/zip_names.h"
#include "archives/zip/zip_output.h"

namespace zip {

namespace {

constexpr std::int64_t kDataDescriptorSkip = 12;
constexpr std::int64_t kZip64LocatorSkip = 16;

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
  m.flags = Le16(&h[kLocalFlags]);
  m.method = static_cast<std::uint8_t>(Le16(&h[kLocalMethod]) & 0xFF);
  m.time = Le16(&h[kLocalTime]);
  m.date = Le16(&h[kLocalDate]);
  m.crc = Le32(&h[kLocalCrc]);
  m.compressed_size = Le32(&h[kLocalCompressedSize]);
  m.uncompressed_size = Le32(&h[kLocalUncompressedSize]);
  m.name_length = Le16(&h[kLocalNameLength]);
}

// Up to `count` bytes, as many as the archive still holds.
std::string ReadUpTo(archives::ArchiveInput& input, std::size_t count) {
  std::string bytes(count, '\0');
  bytes.resize(archives::ReadFully(input, bytes.data(), count));
  return bytes;
}

// Reads the stored name and the extra fields, and takes the name and the ZIP64 sizes from
// them. The name's first kNameMax bytes must be there; the rest and the extra fields are
// skipped as far as the archive goes. False when the name cannot be read.
bool ReadNameAndExtra(archives::ArchiveInput& input, std::uint16_t extra_length, Member& m,
                      bool& zip64) {
  const std::size_t kept = m.name_length < kNameMax ? m.name_length : kNameMax;
  std::string name(kept, '\0');
  if (!ReadExact(input, name.data(), kept)) return false;
  const std::int64_t extra_start = input.Seek(0, SEEK_CUR) + (m.name_length - kept);
  name += ReadUpTo(input, m.name_length - kept);
  const std::string extra =
      name.size() == m.name_length ? ReadUpTo(input, extra_length) : std::string();
  input.Seek(extra_start + extra_length, SEEK_SET);
  const std::optional<std::string_view> wide_fields = FindExtraField(extra, kZip64Extra);
  zip64 = wide_fields.has_value();
  Zip64Fields wide(wide_fields);
  if (wide.Widen(m.uncompressed_size)) wide.Widen(m.compressed_size);
  SetMemberName(m, name, kHostUnknown, extra);
  return true;
}

// After a member whose local header deferred its sizes but gave them too (the walk cannot
// pass over data of unknown size): its data descriptor, with or without its signature, in
// the 64-bit form after a ZIP64 member. Nothing is passed over when what follows is none.
void SkipDataDescriptor(archives::ArchiveInput& input, const Member& m, bool zip64) {
  const std::int64_t sizes = zip64 ? 16 : 8;
  const std::int64_t at = input.Seek(0, SEEK_CUR);
  std::array<std::uint8_t, 4> first{};
  if (!ReadExact(input, first.data(), first.size())) {
    input.Seek(at, SEEK_SET);
    return;
  }
  if (Le32(first.data()) == kDataDescriptor) {
    input.Seek(4 + sizes, SEEK_CUR);  // the CRC, then the sizes
  } else if (Le32(first.data()) == m.crc) {
    input.Seek(sizes, SEEK_CUR);
  } else {
    input.Seek(at, SEEK_SET);
  }
}

bool WantsMember(const ZipWalk& walk, const Member& m) {
  return walk.mode != Mode::kExtractOne || walk.wanted_names.count(m.name) != 0;
}

}  // namespace

int HandleMember(ZipWalk& walk) {
  engine::IoContext& io = walk.engine.io;
  const Member& m = walk.member;
  ++walk.listing.member_count;
  if (m.name_cut) ReportMemberFault(walk, m.name, archives::ProblemCode::kZipNameCut);
  io.allowance_reset = false;
  io.read_allowance = m.compressed_size;
  if (walk.mode == Mode::kList) {
    walk.listing.total_compressed += m.compressed_size;
    walk.listing.total_uncompressed += m.uncompressed_size;
    if (walk.entry_list != nullptr) walk.entry_list->push_back(EntryOf(m));
    return 0;
  }
  if (!WantsMember(walk, m)) return 0;
  if (m.flags & kFlagEnciphered) {
    ReportMemberFault(walk, m.name, archives::ProblemCode::kZipEnciphered);
    ++walk.report.refused;
    return 0;
  }
  if (walk.mode == Mode::kExtractOne) {
    io.ResetCounters();
    io.input_size = m.compressed_size;
  }
  return ExtractCurrentMember(walk);
}

namespace {

// Lists or extracts the member whose local header starts here. 0 to go on, 1 when the walk
// must stop.
int HandleLocalHeader(ZipWalk& walk) {
  archives::ArchiveInput& input = walk.input;
  Member& m = walk.member;
  m = Member{};
  std::array<std::uint8_t, kLocalHeaderSize> header{};
  bool zip64 = false;
  if (!ReadExact(input, header.data(), header.size())) {
    ++walk.listing.member_count;
    ReportArchiveFault(walk, archives::ProblemCode::kZipReadError);
    return 1;
  }
  DecodeLocalHeader(header, m);
  if (!ReadNameAndExtra(input, Le16(&header[kLocalExtraLength]), m, zip64)) {
    ++walk.listing.member_count;
    ReportArchiveFault(walk, archives::ProblemCode::kZipReadError);
    return 1;
  }
  m.data_offset = input.Seek(0, SEEK_CUR);
  const int result = HandleMember(walk);
  // The data may claim more than the archive holds: the walk then reads on at its end.
  const std::uint64_t room = m.data_offset < walk.archive_size
                                 ? static_cast<std::uint64_t>(walk.archive_size - m.data_offset)
                                 : 0;
  input.Seek(m.data_offset + static_cast<std::int64_t>(std::min(m.compressed_size, room)),
             SEEK_SET);
  const bool sizes_given = m.compressed_size != 0 || m.crc != 0;
  if ((m.flags & kFlagDeferredSizes) && sizes_given) SkipDataDescriptor(input, m, zip64);
  return result;
}

bool SkipCentralEntry(archives::ArchiveInput& input) {
  std::array<std::uint8_t, kCentralSize> entry{};
  if (!ReadExact(input, entry.data(), entry.size())) return false;
  SkipForward(input, static_cast<std::int64_t>(Le16(&entry[kCentralNameLength])) +
                         Le16(&entry[kCentralExtraLength]) + Le16(&entry[kCentralCommentLength]));
  return true;
}

// The ZIP64 end record gives its own size after its signature.
bool SkipZip64EndRecord(archives::ArchiveInput& input) {
  std::array<std::uint8_t, 8> size{};
  if (!ReadExact(input, size.data(), size.size())) return false;
  const std::uint64_t rest = Le64(size.data());
  const std::int64_t at = input.Seek(0, SEEK_CUR);
  const std::int64_t end = input.Seek(0, SEEK_END);
  // A size past the end leaves the walk at the end, where the next read fails.
  input.Seek(
      rest > static_cast<std::uint64_t>(end - at) ? end : at + static_cast<std::int64_t>(rest),
      SEEK_SET);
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
    ReportArchiveFault(walk, archives::ProblemCode::kZipInvalidHeader);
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
    ReportArchiveFault(walk, archives::ProblemCode::kZipInvalidExe);
    walk.listing.valid = false;
    return 1;
  }
  walk.listing.self_extractor = true;
  return HandleLocalHeader(walk);
}

int WalkRecords(ZipWalk& walk) {
  archives::ArchiveInput& input = walk.input;
  for (;;) {
    std::array<std::uint8_t, 4> signature{};
    if (!ReadExact(input, signature.data(), signature.size())) {
      ReportArchiveFault(walk, archives::ProblemCode::kZipSignatureReadError);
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
          ReportArchiveFault(walk, archives::ProblemCode::kZipReadError);
          return 1;
        }
        break;
      case kZip64EndRecord:
        if (!SkipZip64EndRecord(input)) {
          ReportArchiveFault(walk, archives::ProblemCode::kZipReadError);
          return 1;
        }
        break;
      case kZip64Locator:
        SkipForward(input, kZip64LocatorSkip);
        break;
      case kEndOfDirectory:
        if (!SkipEndRecord(input)) {
          ReportArchiveFault(walk, archives::ProblemCode::kZipReadError);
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

// Where each member's data starts, behind the local header the directory points at; false
// when a header is missing there or its data would run into the directory.
bool LocateData(ZipWalk& walk, CentralDirectory& directory) {
  for (CentralEntry& entry : directory.entries) {
    std::array<std::uint8_t, 4 + kLocalHeaderSize> header{};
    if (walk.input.Seek(entry.local_header, SEEK_SET) != entry.local_header ||
        !ReadExact(walk.input, header.data(), header.size()) || Le32(header.data()) != kLocalHeader)
      return false;
    const std::uint8_t* fields = &header[4];
    entry.member.data_offset = entry.local_header + static_cast<std::int64_t>(header.size()) +
                               Le16(fields + kLocalNameLength) + Le16(fields + kLocalExtraLength);
    if (entry.member.data_offset > directory.start ||
        entry.member.compressed_size >
            static_cast<std::uint64_t>(directory.start - entry.member.data_offset))
      return false;
  }
  return true;
}

// The directory serves when its first member is where the walk would find it: at the start
// (behind a spanning marker), or for a self-extractor within reach of the scan behind its stub.
bool DirectoryServes(ZipWalk& walk, CentralDirectory& directory) {
  std::int64_t first = directory.start;
  for (const CentralEntry& entry : directory.entries) first = std::min(first, entry.local_header);
  std::array<std::uint8_t, 4> marker{};
  const bool behind_marker = first == 4 && walk.input.Seek(0, SEEK_SET) == 0 &&
                             ReadExact(walk.input, marker.data(), marker.size()) &&
                             Le32(marker.data()) == kSpanningMarker;
  const bool behind_stub = first > 0 && !behind_marker &&
                           LowerExtension(walk.archive_path) == ".exe" && first <= kScanAttempts;
  if ((first != 0 && !behind_marker && !behind_stub) || !LocateData(walk, directory)) return false;
  walk.listing.self_extractor = behind_stub;
  return true;
}

// Each member where the directory puts it, with the directory's sizes, flags and name.
int WalkDirectory(ZipWalk& walk, const CentralDirectory& directory) {
  for (const CentralEntry& entry : directory.entries) {
    walk.member = entry.member;
    walk.input.Seek(entry.member.data_offset, SEEK_SET);
    const int result = HandleMember(walk);
    if (result != 0) return result;
  }
  return 0;
}

}  // namespace

int WalkArchive(ZipWalk& walk) {
  archives::ArchiveInput& input = walk.input;
  engine::IoContext& io = walk.engine.io;
  walk.events.ConnectEngine(io);
  walk.events.ArchiveOpened(walk.archive_path);
  io.end_of_input_accepted = true;
  walk.archive_size = input.Seek(0, SEEK_END);
  // Extracting everything shows its progress against the whole archive.
  if (walk.mode == Mode::kExtractAll) io.input_size = static_cast<std::uint64_t>(walk.archive_size);
  std::optional<CentralDirectory> directory = ReadCentralDirectory(input);
  if (directory && DirectoryServes(walk, *directory)) return WalkDirectory(walk, *directory);
  if (walk.archive_size < 0 || input.Seek(0, SEEK_SET) != 0) {
    ReportArchiveFault(walk, archives::ProblemCode::kZipSignatureReadError);
    return 1;
  }
  return WalkRecords(walk);
}

std::string LowerExtension(const std::string& path) {
  const auto dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension;
}

}  // namespace zip
