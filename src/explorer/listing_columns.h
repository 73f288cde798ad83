// An entry's columns as the explorer and the console listing show them, formatted from its
// fields: the byte sizes, then the info (the Kb counts, date, time and method), then the name.
// Each number is right-aligned in its column; a number wider than its column widens it, with
// a blank before it so that two columns never touch.
#pragma once

#include <string>

#include "archives/common/entry.h"
#include "archives/formats.h"

namespace explorer {

// The byte sizes: "%8u" of the size (TAR), or "%8u%8u" of the compressed and the
// uncompressed size.
std::string SizeColumns(const archives::ArchiveFormat& format, const archives::Entry& entry);

// "%6u Kb" of the size (or of both sizes), " dd/mm/yy hh:mm", the method ("%6s") where the
// format has methods, and the blank before the name.
std::string InfoColumns(const archives::ArchiveFormat& format, const archives::Entry& entry);

// The whole line: the size columns, the info columns and the name.
std::string ListingLine(const archives::ArchiveFormat& format, const archives::Entry& entry);

}  // namespace explorer
