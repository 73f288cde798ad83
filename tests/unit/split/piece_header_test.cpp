/*
 * Checks the 266-byte piece header. It holds a 4-byte signature, then a 260-byte zero-padded name
 * field at offset 4, then the piece number at byte 264 and the piece count at byte 265.
 * BuildHeader and ParseHeader must agree on these offsets. PieceName, BaseName and DirectoryPart
 * derive the piece paths from a source path.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/host.h"
#include "split/piece_header.h"

namespace {

TEST(PieceHeader, BuildsTheFieldsAtTheirOffsets) {
  const split::HeaderBytes bytes = split::BuildHeader("report.doc", 2, 3);
  const std::string raw(bytes.begin(), bytes.end());
  ASSERT_EQ(raw.size(), 266u);
  EXPECT_EQ(raw.substr(0, 4), "SP26");
  EXPECT_EQ(raw.substr(4, 10), "report.doc");
  EXPECT_EQ(raw.substr(14, 250), std::string(250, '\0'));
  EXPECT_EQ(raw[264], 2);
  EXPECT_EQ(raw[265], 3);
}

TEST(PieceHeader, NameIsCutSoThatItStaysZeroTerminated) {
  const std::string long_name(300, 'n');
  const split::HeaderBytes bytes = split::BuildHeader(long_name, 1, 1);
  // A 300-character name is cut to 259 characters, so the field's last byte, at 4 + 259 = 263,
  // stays zero.
  EXPECT_EQ(bytes[4 + 258], 'n');
  EXPECT_EQ(bytes[4 + 259], 0);
  split::PieceHeader header;
  ASSERT_TRUE(split::ParseHeader(bytes, header));
  EXPECT_EQ(header.name, std::string(259, 'n'));
}

TEST(PieceHeader, ParsesNumbersAsSignedBytesAndNeedsTheSignature) {
  split::HeaderBytes bytes = split::BuildHeader("x", 1, 127);
  split::PieceHeader header;
  ASSERT_TRUE(split::ParseHeader(bytes, header));
  EXPECT_EQ(header.name, "x");
  EXPECT_EQ(header.piece_number, 1);
  EXPECT_EQ(header.piece_count, 127);

  // The value 200, read as a signed byte, becomes 200 - 256 = -56.
  bytes[265] = 200;
  ASSERT_TRUE(split::ParseHeader(bytes, header));
  EXPECT_EQ(header.piece_count, -56);

  bytes[3] = '7';
  EXPECT_FALSE(split::ParseHeader(bytes, header));
}

TEST(PieceHeader, NameWithoutAnyZeroStopsAtTheFieldsEnd) {
  split::HeaderBytes bytes = split::BuildHeader("", 1, 1);
  // With all 260 name bytes nonzero, the parser takes the whole field as the name and does not run
  // on into the number bytes.
  for (std::size_t i = 4; i < 264; ++i) bytes[i] = 'z';
  split::PieceHeader header;
  ASSERT_TRUE(split::ParseHeader(bytes, header));
  EXPECT_EQ(header.name, std::string(260, 'z'));
}

TEST(PieceHeader, PieceNamesFollowTheSourceName) {
  EXPECT_EQ(split::PieceName("report.doc", 1), "report.doc1.spt");
  EXPECT_EQ(split::PieceName("report.doc", 12), "report.doc12.spt");
  const std::string sep(1, host::PathSeparator());
  const std::string path = "data" + sep + "report.doc";
  EXPECT_EQ(split::PieceName(path, 2), path + "2.spt");
  EXPECT_EQ(split::BaseName(path), "report.doc");
  // DirectoryPart keeps the trailing separator, so putting it before BaseName gives back the full
  // path.
  EXPECT_EQ(split::DirectoryPart(path), "data" + sep);
  EXPECT_EQ(split::BaseName("plain"), "plain");
  EXPECT_EQ(split::DirectoryPart("plain"), "");
}

}  // namespace
