/*
 * Finds a sparse member's map and reads it. ReadSparseMap chooses by the held header. Typeflag 'S'
 * reads the old-GNU map from the header and its extension blocks. Pax records of format 0.0 or 0.1
 * give the map already parsed. Any other form is read as the format 1.0 map at the start of the
 * data, and each block consumed is taken off data_size. Maps from records or from the data are
 * checked with MapHoldsTogether against the real size. ExpandedSize gives the length the member
 * expands to.
 */
#include "archives/tar/tar_sparse.h"

#include <limits>

#include "archives/tar/tar_header.h"
#include "archives/tar/tar_messages.h"
#include "archives/tar/tar_record.h"

namespace tar {
namespace {

// Only a first reservation; the map grows past it as needed.
constexpr std::size_t kInitialSparseEntries = 10;
// The real length of an old-GNU sparse file, so that a trailing hole is kept.
constexpr std::size_t kRealSizeOffset = 483;
constexpr std::size_t kSparseCountWidth = 12;  // the offset field before each count

// Regions in order, none overlapping the one before, none past the file's real end.
bool MapHoldsTogether(const std::vector<SparseRegion>& map, std::optional<std::int64_t> real_size) {
  // end is where the previous region stopped. Regions may touch but not overlap: {0,10},{10,5}
  // holds, while {0,10},{5,5} fails.
  std::int64_t end = 0;
  for (const SparseRegion& region : map) {
    // The overflow is tested before offset + count is formed, so a huge count fails here instead
    // of wrapping.
    if (region.offset < end || region.count < 0 ||
        region.count > std::numeric_limits<std::int64_t>::max() - region.offset)
      return false;
    end = region.offset + region.count;
    if (real_size && end > *real_size) return false;
  }
  return true;
}

// Old GNU: the header's four entries up to the first empty one, then 21 entries per
// extension block while each says another follows.
SparseMapResult ReadOldGnuMap(Operation& op, std::vector<SparseRegion>& map) {
  const std::uint8_t* header = op.archive.held_header;
  for (std::size_t i = 0; i < kSparseEntries; ++i) {
    const std::uint8_t* entry = header + kSparseOffset + i * kSparseEntryWidth;
    const std::int64_t count = FromOctalField(kWideWidth, entry + kSparseCountWidth);
    // A count of zero or less ends the header's list, and that entry's offset is not read.
    if (count <= 0) break;
    map.push_back({FromOctalField(kWideWidth, entry), count});
  }
  if (!IsExtended(header)) return SparseMapResult::kRead;
  for (;;) {
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) return SparseMapResult::kRead;
    // Tested before each extension block, so adding a block's entries never takes the map past
    // kMaxSparseEntries.
    if (map.size() + kExtensionEntries > kMaxSparseEntries) {
      TarReport(op, {.code = archives::ProblemCode::kTarNoMemory});
      op.archive.abandoned = true;
      return SparseMapResult::kAbandoned;
    }
    // Unlike the header's entries, all of a block's entries are kept, including empty ones.
    for (std::size_t i = 0; i < kExtensionEntries; ++i) {
      const std::uint8_t* entry = b + i * kSparseEntryWidth;
      map.push_back({FromOctalField(kWideWidth, entry),
                     FromOctalField(kWideWidth, entry + kSparseCountWidth)});
    }
    const bool more = b[kExtensionFlagOffset] != 0;
    TarUseBlock(op, b);
    if (!more) return SparseMapResult::kRead;
  }
}

// Format 1.0: decimal numbers, each ending in a line feed (the number of regions, then each
// region's offset and count), in whole blocks at the start of the data.
SparseMapResult ReadMapInData(Operation& op, std::vector<SparseRegion>& map,
                              std::int64_t& data_size) {
  // number * 10 + 9 fits in int64 only while number is at most this. A longer number falls to the
  // final branch and counts as damage.
  constexpr std::int64_t kLargestBeforeADigit = (std::numeric_limits<std::int64_t>::max() - 9) / 10;
  std::vector<std::int64_t> numbers;
  std::size_t wanted = 1;  // the count first; then as many as it says
  std::int64_t number = 0;
  bool digits = false;
  while (numbers.size() < wanted) {
    // A block of the map must lie within the member's size; less than a block left means the map
    // overran the data.
    if (data_size < static_cast<std::int64_t>(kBlockSize)) return SparseMapResult::kDamaged;
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) return SparseMapResult::kArchiveEnded;
    // Bytes after the last wanted number are left unread, but the whole block is still consumed
    // below.
    for (std::size_t i = 0; i < kBlockSize && numbers.size() < wanted; ++i) {
      const std::uint8_t c = b[i];
      if (c >= '0' && c <= '9' && number <= kLargestBeforeADigit) {
        number = number * 10 + (c - '0');
        digits = true;
      } else if (c == '\n' && digits) {
        numbers.push_back(number);
        if (numbers.size() == 1) {
          // The count is bounded before it sets wanted. For example, a count of 3 wants 1 + 2 * 3
          // = 7 numbers.
          if (number > static_cast<std::int64_t>(kMaxSparseEntries))
            return SparseMapResult::kDamaged;
          wanted = 1 + 2 * static_cast<std::size_t>(number);
        }
        number = 0;
        digits = false;
      } else {
        return SparseMapResult::kDamaged;
      }
    }
    TarUseBlock(op, b);
    data_size -= static_cast<std::int64_t>(kBlockSize);
  }
  // The numbers after the count pair up as offset, count.
  for (std::size_t i = 1; i + 1 < numbers.size(); i += 2)
    map.push_back({numbers[i], numbers[i + 1]});
  return SparseMapResult::kRead;
}

}  // namespace

PaxSparseForm FormOf(const PaxSparse& sparse) {
  if (sparse.damaged) return PaxSparseForm::kDamaged;
  PaxSparseForm form = PaxSparseForm::kUnknown;
  // Version 1.0 has its map in the data. A given map with no major version, or version 0.0 or 0.1,
  // is in records.
  if (sparse.major == 1 && sparse.minor == 0)
    form = PaxSparseForm::kMapInData;
  else if (sparse.map_given && (!sparse.major || (sparse.major == 0 && sparse.minor <= 1)))
    form = PaxSparseForm::kMapInRecords;
  // Only a map from records can be checked here; a map in the data is checked once ReadSparseMap
  // has read it.
  if (form == PaxSparseForm::kMapInRecords && !MapHoldsTogether(sparse.map, sparse.real_size))
    return PaxSparseForm::kDamaged;
  return form;
}

bool IsSparseMember(const TarArchive& ar, const std::uint8_t* header) {
  const char type = Typeflag(header);
  // Typeflags '\0', '0' and '7' are regular files. They count as sparse only when pax sparse
  // records were seen for the member.
  return type == 'S' || (ar.pax_sparse && (type == '\0' || type == '0' || type == '7'));
}

std::int64_t ExpandedSize(const TarArchive& ar, const std::uint8_t* header) {
  if (!IsSparseMember(ar, header)) return ar.status.size;
  const std::optional<std::int64_t> real_size =
      Typeflag(header) == 'S' ? FromOctalField(kWideWidth, header + kRealSizeOffset)
                              : ar.pax_sparse->real_size;
  // A real size that is absent or not positive falls back to the stored size. For example, a real
  // size of 0 gives ar.status.size.
  return real_size && *real_size > 0 ? *real_size : ar.status.size;
}

SparseMapResult ReadSparseMap(Operation& op, std::vector<SparseRegion>& map,
                              std::int64_t& data_size) {
  map.clear();
  map.reserve(kInitialSparseEntries);
  const TarArchive& ar = op.archive;
  // The old-GNU map is taken as read, without the MapHoldsTogether check.
  if (Typeflag(ar.held_header) == 'S') return ReadOldGnuMap(op, map);
  const PaxSparse& sparse = *ar.pax_sparse;
  if (FormOf(sparse) == PaxSparseForm::kMapInRecords) {
    map = sparse.map;
    return SparseMapResult::kRead;
  }
  // Every form other than records, 1.0 or not, is read from the data here.
  const SparseMapResult result = ReadMapInData(op, map, data_size);
  if (result == SparseMapResult::kRead && !MapHoldsTogether(map, sparse.real_size))
    return SparseMapResult::kDamaged;
  return result;
}

}  // namespace tar
