#include "archives/zip/zip_old_members.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "archives/zip/zip_fields.h"
#include "archives/zip/zip_records.h"

namespace zip {
namespace {

// Local header, from its signature.
constexpr std::size_t kLocalNameLength = 26;
constexpr std::size_t kLocalExtraLength = 28;

// A data descriptor: an optional signature, the CRC-32, then both sizes in 32 or 64 bits.
constexpr std::size_t kLongestDescriptor = 4 + 4 + 16;

// The archive's input, remembering whether a read or a seek ever failed: a directory that
// could not be read is told apart from one that is not sound.
class WatchedInput final : public archives::ArchiveInput {
 public:
  explicit WatchedInput(archives::ArchiveInput& input) : input_(input) {}
  long Read(void* buffer, std::size_t count) override {
    const long n = input_.Read(buffer, count);
    if (n < 0) failed = true;
    return n;
  }
  std::int64_t Seek(std::int64_t offset, int whence) override {
    const std::int64_t at = input_.Seek(offset, whence);
    if (at < 0) failed = true;
    return at;
  }
  bool failed = false;

 private:
  archives::ArchiveInput& input_;
};

// Where the member's local header, name and extra fields end: false when no local header
// stands where the directory says.
bool ReadLocalHeaderEnd(archives::ArchiveInput& input, std::int64_t at, std::int64_t& data) {
  std::array<std::uint8_t, kLocalHeaderBytes> header{};
  if (input.Seek(at, SEEK_SET) != at || !ReadExact(input, header.data(), header.size()) ||
      Le32(header.data()) != kLocalHeader)
    return false;
  data = at + static_cast<std::int64_t>(kLocalHeaderBytes) + Le16(&header[kLocalNameLength]) +
         Le16(&header[kLocalExtraLength]);
  return true;
}

// The length of the data descriptor at `at` that repeats the member's CRC-32 and sizes; 0
// when the member's bytes simply end there (`next` is the first byte of what follows), -1
// when what stands there matches neither.
std::int64_t DescriptorLength(archives::ArchiveInput& input, const Member& m, std::int64_t at,
                              std::int64_t next) {
  std::array<std::uint8_t, kLongestDescriptor> d{};
  if (input.Seek(at, SEEK_SET) != at) return -1;
  const std::size_t have = archives::ReadFully(input, d.data(), d.size());
  for (const std::size_t signature : {std::size_t{4}, std::size_t{0}}) {
    if (signature == 4 && (have < 4 || Le32(d.data()) != kDataDescriptor)) continue;
    const std::uint8_t* p = d.data() + signature;
    if (have < signature + 12 || Le32(p) != m.crc) continue;
    if (Le32(p + 4) == m.compressed_size && Le32(p + 8) == m.uncompressed_size)
      return static_cast<std::int64_t>(signature + 12);
    if (have >= signature + 20 && Le64(p + 4) == m.compressed_size &&
        Le64(p + 12) == m.uncompressed_size)
      return static_cast<std::int64_t>(signature + 20);
  }
  return at == next ? 0 : -1;
}

bool HasSpanningMarker(archives::ArchiveInput& input) {
  std::array<std::uint8_t, 4> marker{};
  return input.Seek(0, SEEK_SET) == 0 && ReadExact(input, marker.data(), marker.size()) &&
         Le32(marker.data()) == kSpanningMarker;
}

OldArchiveFault ReadMembers(archives::ArchiveInput& input, OldArchive& archive) {
  std::optional<CentralDirectory> directory = ReadCentralDirectory(input, KeepRecords::kYes);
  if (!directory) return OldArchiveFault::kNoSoundDirectory;
  if (directory->shift != 0) return OldArchiveFault::kSelfExtractor;

  // The members in the order of their bytes, each ending before the next begins.
  std::vector<std::size_t> order(directory->entries.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return directory->entries[a].local_header < directory->entries[b].local_header;
  });
  const std::int64_t first =
      order.empty() ? directory->start : directory->entries[order.front()].local_header;
  // A single-volume archive may begin with a spanning marker, which the copy leaves out.
  if (first != 0 && !(first == 4 && HasSpanningMarker(input)))
    return order.empty() ? OldArchiveFault::kNoSoundDirectory : OldArchiveFault::kSelfExtractor;

  std::vector<std::int64_t> lengths(order.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const CentralEntry& entry = directory->entries[order[k]];
    const std::int64_t next =
        k + 1 < order.size() ? directory->entries[order[k + 1]].local_header : directory->start;
    std::int64_t data = 0;
    if (!ReadLocalHeaderEnd(input, entry.local_header, data))
      return OldArchiveFault::kNoSoundDirectory;
    const Member& m = entry.member;
    if (data > next || m.compressed_size > static_cast<std::uint64_t>(next - data))
      return OldArchiveFault::kNoSoundDirectory;
    std::int64_t end = data + static_cast<std::int64_t>(m.compressed_size);
    if (m.flags & kFlagDeferredSizes) {
      const std::int64_t descriptor = DescriptorLength(input, m, end, next);
      if (descriptor < 0 || descriptor > next - end) return OldArchiveFault::kNoSoundDirectory;
      end += descriptor;
    }
    lengths[order[k]] = end - entry.local_header;
  }

  archive.comment = std::move(directory->comment);
  archive.members.clear();
  archive.members.reserve(directory->entries.size());
  for (std::size_t i = 0; i < directory->entries.size(); ++i)
    archive.members.push_back({std::move(directory->entries[i]), lengths[i]});
  return OldArchiveFault::kNone;
}

}  // namespace

OldArchiveFault ReadOldArchive(archives::ArchiveInput& input, OldArchive& archive) {
  WatchedInput watched(input);
  const OldArchiveFault fault = ReadMembers(watched, archive);
  return fault != OldArchiveFault::kNone && watched.failed ? OldArchiveFault::kReadFailed : fault;
}

}  // namespace zip
