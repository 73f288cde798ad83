// The explorer's columns come from the entries' fields: every number keeps its column while it
// fits (the readers' own listing lines, byte for byte) and widens with a blank before it when
// it does not, so that a size never runs into its neighbour.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "archives/arj/arj.h"
#include "archives/formats.h"
#include "archives/tar/tar_list.h"
#include "archives/zip/zip_reader.h"
#include "explorer/listing_columns.h"

namespace {

using archives::FormatId;
using archives::FormatOf;

// Five gibibytes is 5368709120 bytes, more than 32 bits hold, so the cases below check that such a
// size is printed in full, with 5242880 Kb.
constexpr std::uint64_t kFiveGiB = 5ull << 30;

// Every entry is named big.bin and dated 5 March 2004 14:07:00. The lines show that as 05/03/04
// 14:07, dropping the seconds, so only the sizes and the method differ between cases.
archives::Entry MakeEntry(std::uint64_t packed, std::uint64_t size, int method = 0) {
  archives::Entry entry;
  entry.name = "big.bin";
  entry.packed = packed;
  entry.size = size;
  entry.method = method;
  entry.time = {2004, 3, 5, 14, 7, 0};
  return entry;
}

// The Kb figure is the byte count rounded up to whole kilobytes: 5 bytes give 1 Kb, and 99999999 /
// 1024 = 97656.2 gives 97657. A number wider than its column, such as 123456789 or 120564 Kb, is
// written in full after its one separating blank instead of being cut.
TEST(ListingColumns, NumbersWidenTheirColumnsAndNeverTouch) {
  struct Case {
    FormatId format;
    std::uint64_t packed, size;
    const char* line;
    // This is the line without its byte-count columns and its name, so it starts at the blank
    // before the first Kb figure, even when that figure has been widened.
    const char* info;  // what the explorer shows beside the name
  };
  const Case cases[] = {
      {FormatId::kTar, 5, 5, "       5     1 Kb 05/03/04 14:07 big.bin",
       "     1 Kb 05/03/04 14:07 "},
      {FormatId::kTar, 99999999, 99999999, "99999999 97657 Kb 05/03/04 14:07 big.bin",
       " 97657 Kb 05/03/04 14:07 "},
      {FormatId::kTar, 123456789, 123456789, "123456789 120564 Kb 05/03/04 14:07 big.bin",
       " 120564 Kb 05/03/04 14:07 "},
      {FormatId::kTar, kFiveGiB, kFiveGiB, "5368709120 5242880 Kb 05/03/04 14:07 big.bin",
       " 5242880 Kb 05/03/04 14:07 "},
      {FormatId::kZip, 100, 2000,
       "     100    2000     1 Kb     2 Kb 05/03/04 14:07 deflat big.bin",
       "     1 Kb     2 Kb 05/03/04 14:07 deflat "},
      {FormatId::kZip, 12345678, 12345678,
       "12345678 12345678 12057 Kb 12057 Kb 05/03/04 14:07 deflat big.bin",
       " 12057 Kb 12057 Kb 05/03/04 14:07 deflat "},
      {FormatId::kZip, 123456789, 123456789,
       "123456789 123456789 120564 Kb 120564 Kb 05/03/04 14:07 deflat big.bin",
       " 120564 Kb 120564 Kb 05/03/04 14:07 deflat "},
      {FormatId::kZip, 4700000, kFiveGiB,
       " 4700000 5368709120  4590 Kb 5242880 Kb 05/03/04 14:07 deflat big.bin",
       "  4590 Kb 5242880 Kb 05/03/04 14:07 deflat "},
      {FormatId::kArj, 13, 13, "      13      13     1 Kb     1 Kb 05/03/04 14:07 compr1 big.bin",
       "     1 Kb     1 Kb 05/03/04 14:07 compr1 "},
      {FormatId::kArj, 123456789, 987654321,
       "123456789 987654321 120564 Kb 964507 Kb 05/03/04 14:07 compr1 big.bin",
       " 120564 Kb 964507 Kb 05/03/04 14:07 compr1 "},
  };
  for (const Case& c : cases) {
    const archives::ArchiveFormat& format = FormatOf(c.format);
    // The trace names the format and the size, so a failing case among the ten can be told apart.
    SCOPED_TRACE(std::string(format.label) + " " + std::to_string(c.size));
    // ZIP entries get method 8, shown as deflat; the others get 1, which ARJ shows as compr1 and
    // TAR leaves out, having no method column.
    const archives::Entry entry = MakeEntry(c.packed, c.size, c.format == FormatId::kZip ? 8 : 1);
    EXPECT_EQ(explorer::ListingLine(format, entry), c.line);
    EXPECT_EQ(explorer::InfoColumns(format, entry), c.info);
  }
}

// Wherever the numbers fit, the line is the reader's own listing line, byte for byte.
TEST(ListingColumns, FittingNumbersKeepEveryColumnAsTheReadersListThem) {
  using Formatter = std::string (*)(const archives::Entry&);
  struct Case {
    FormatId format;
    Formatter reader_line;
  };
  const Case cases[] = {{FormatId::kTar, tar::FormatListingLine},
                        {FormatId::kZip, zip::FormatListingLine},
                        {FormatId::kArj, arj::FormatListingLine}};
  for (const Case& c : cases) {
    const archives::ArchiveFormat& format = FormatOf(c.format);
    // The largest size, 9999999, has seven digits and 9766 Kb, so every column still fits; the
    // packed figure is a third of the size.
    for (const std::uint64_t size : {0ull, 1ull, 1023ull, 1025ull, 654321ull, 9999999ull}) {
      for (const int method : {0, 2, 8, 99}) {
        archives::Entry entry = MakeEntry(size / 3, size, method);
        // Method 2 entries are also marked enciphered, so that flag's effect on the line is
        // compared with the reader's as well.
        entry.enciphered = method == 2;
        SCOPED_TRACE(std::string(format.label) + " " + std::to_string(size) + " method " +
                     std::to_string(method));
        EXPECT_EQ(explorer::ListingLine(format, entry), c.reader_line(entry));
      }
    }
  }
}

}  // namespace
