// Sparse members: old GNU ones (typeflag 'S', their map in the header and its extension
// blocks) and those that GNU's pax records describe (formats 0.0, 0.1 and 1.0). Their data
// holds only the regions that the map names, each padded to whole blocks.
#pragma once

#include <cstdint>
#include <vector>

#include "archives/tar/tar_archive.h"

namespace tar {

// Where the map of a member described by pax records is, or why it cannot be used.
enum class PaxSparseForm {
  kMapInRecords,  // 0.0 and 0.1
  kMapInData,     // 1.0: the map leads the member's data
  kUnknown,       // a version this reader does not know, or no map at all
  kDamaged,       // a record that cannot be read, or a map that contradicts itself
};
PaxSparseForm FormOf(const PaxSparse& sparse);

// Old GNU sparse, or a regular file that GNU's pax records describe as sparse: the current
// member, whose header is `header`.
bool IsSparseMember(const TarArchive& ar, const std::uint8_t* header);

// The length of the file that the current member (its header `header`) expands to: a sparse
// member's real size, else its size.
std::int64_t ExpandedSize(const TarArchive& ar, const std::uint8_t* header);

enum class SparseMapResult {
  kRead,
  kDamaged,       // the map in the data cannot be read or contradicts itself
  kArchiveEnded,  // the archive ended inside the map
  kAbandoned,     // too many entries to hold (reported; the operation ends)
};

// The map of the member of the held header, 'S' or pax sparse. Blocks that hold the map
// (extension blocks, format 1.0's map) are consumed; `data_size` comes in as the member's
// size and goes out as what is left of it for the regions.
SparseMapResult ReadSparseMap(Operation& op, std::vector<SparseRegion>& map,
                              std::int64_t& data_size);

}  // namespace tar
