/*
 * Checks how the ZIP reader walks archives, some built in memory by BuildZip and some read from
 * fixtures. It checks the listing lines, the totals and flags left in listing_, and the boxes the
 * scripted host records. Each test writes its bytes into the scratch folder with WriteArchive,
 * lists them through List, which also fills listing_, and compares fixed lines in which the name
 * starts at column 57. Loops call scripted::Reset before each case so that one case's boxes do not
 * pile onto the next.
 */
#include <gtest/gtest.h>

#include <string>

#include "archives/zip/zip_reader.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFile;
using zip_testing::BuildZip;
using zip_testing::CraftedMember;
using zip_testing::ZipTest;

// Each expected box is this caption and then the text, matching the "caption|text" form that
// Boxes() builds; some texts start with a space of their own.
constexpr const char* kCaption = "Brivana_ZIP error|";

class ZipWalkTest : public ZipTest {
 protected:
  std::string TwoMembers() {
    // Two stored members of 13 and 1025 bytes, so both totals come to 1038; the second sits under
    // a folder to show that listed names keep their path.
    return BuildZip({{"hello.txt", "hello, world\n"}, {"dir/k.bin", std::string(1025, 'k')}});
  }
  // A stub of our own: no local header signature in it, but plenty of 'P' and "PK", and
  // it ends with "PK" so that the byte breaking that match starts the real signature.
  static std::string Stub(std::size_t size) {
    std::string stub = "MZ";
    while (stub.size() < size) stub += "PPKPK\x01PK\x03Q stub bytes ";
    stub.resize(size - 2);
    // Exactly `size` bytes: Stub(100) keeps 98 pattern bytes and appends "PK", so size must be at
    // least 2.
    return stub + "PK";
  }
  // Stub bytes without a single 'P': each one is an attempt of the scan.
  static std::string PlainStub(std::size_t size) { return "MZ" + std::string(size - 2, '\0'); }
};

TEST_F(ZipWalkTest, ListsEveryMemberAndKeepsTotals) {
  int result = -1;
  const auto lines = List(WriteArchive("two.zip", TwoMembers()), &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(lines.size(), 2u);
  // 13 bytes show as 1 Kb and 1025 bytes as 2 Kb (and 0 bytes as 0 Kb below): both Kb columns
  // round up to whole kilobytes.
  EXPECT_EQ(lines[0], "      13      13     1 Kb     1 Kb 14/07/03 10:30 stored hello.txt");
  EXPECT_EQ(lines[1], "    1025    1025     2 Kb     2 Kb 14/07/03 10:30 stored dir/k.bin");
  EXPECT_EQ(listing_.member_count, 2u);
  EXPECT_EQ(listing_.total_compressed, 1038u);
  EXPECT_EQ(listing_.total_uncompressed, 1038u);
  EXPECT_TRUE(listing_.valid);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipWalkTest, InfoZipArchiveListsWithDatesAndSizes) {
  const auto lines = List(FixturePath("zip/zip_dates_sizes.zip"));
  ASSERT_EQ(lines.size(), 4u);
  // Columns 8 to 15 hold the uncompressed size; the compressed column of this deflated member is
  // left unchecked.
  EXPECT_EQ(lines[0].substr(8, 8), "    1025");
  EXPECT_EQ(lines[0].substr(16), "     1 Kb     2 Kb 14/07/03 10:30 deflat k1025.bin");
  EXPECT_EQ(lines[1], "       0       0     0 Kb     0 Kb 14/07/03 10:30 stored empty.txt");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipWalkTest, SpanningMarkerInFrontListsLikeWithoutIt) {
  const std::string plain = TwoMembers();
  const auto without = List(WriteArchive("plain.zip", plain));
  // Four marker bytes in front must neither shift nor change any line.
  const auto with = List(WriteArchive("marked.zip", "PK00" + plain));
  EXPECT_EQ(with, without);
  EXPECT_EQ(List(FixturePath("zip/zip_pk00_prefix.zip")).size(), 1u);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipWalkTest, DataDescriptorRecordIsSkipped) {
  // A member whose sizes are in its header, followed by a descriptor record.
  std::string bytes = BuildZip({{"a.txt", "abc"}}, false);
  // A descriptor record is its four-byte signature plus 12 bytes: the CRC and two 32-bit sizes in
  // the ZIP layout. The walk has to step over these 16 bytes to reach b.txt's local header.
  bytes += std::string("PK\x07\x08", 4) + std::string(12, '\x11');
  bytes += BuildZip({{"b.txt", "de"}});
  int result = -1;
  EXPECT_EQ(List(WriteArchive("dd.zip", bytes), &result).size(), 2u);
  EXPECT_EQ(result, 0);
}

// A member streamed from standard input: its local header defers its sizes to a data
// descriptor, the central directory has them.
TEST_F(ZipWalkTest, SizesOnlyInDataDescriptorAreTakenFromTheCentralDirectory) {
  const std::string fixture = FixturePath("zip/zip_data_descriptor_streamed.zip");
  int result = -1;
  const auto lines = List(fixture, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(lines.size(), 1u);
  // The first column is the compressed size and the second the uncompressed one, here 9618 and
  // 40000, taken from the central directory.
  EXPECT_EQ(lines[0].substr(0, 16), "    9618   40000");
  EXPECT_EQ(lines[0].substr(57), "-");
  EXPECT_EQ(ExtractAll(fixture), 0);
  EXPECT_EQ(ReadFile(OutPath("-")).size(), 40000u);
  EXPECT_TRUE(Boxes().empty());
}

// Without its central directory such an archive cannot be walked: the walk says so.
TEST_F(ZipWalkTest, SizesOnlyInDataDescriptorWithoutDirectoryEndWithInvalidHeader) {
  const std::string bytes = ReadFile(FixturePath("zip/zip_data_descriptor_streamed.zip"));
  // Cutting just before the first central header signature drops the directory and everything
  // after it, which leaves only the local header with deferred sizes, followed by its data.
  const std::string path = WriteArchive("cut.zip", bytes.substr(0, bytes.find("PK\x01\x02")));
  int result = -1;
  const auto lines = List(path, &result);
  EXPECT_EQ(result, 1);
  ASSERT_EQ(lines.size(), 1u);
  // The member still gets a line, with zero in both size columns, because its header defers them.
  EXPECT_EQ(lines[0].substr(0, 16), "       0       0");
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{std::string(kCaption) + " Invalid Zipfile Header \n" + path});
  EXPECT_FALSE(listing_.valid);
}

TEST_F(ZipWalkTest, SelfExtractorsAreFoundBehindTheirStub) {
  const std::string archive = TwoMembers();
  const auto expected = List(WriteArchive("plain.zip", archive));
  // The .exe suffix is matched in any case.
  for (const char* name : {"setup.exe", "SETUP.EXE", "Setup.Exe"}) {
    // The stubs are 100 and 60000 bytes full of near matches, 60000 zero bytes that the scan tries
    // one by one, and a lone 'P' that forms "PPK" with the archive's first bytes.
    for (const std::string& stub : {Stub(100), Stub(60000), PlainStub(60000), std::string("P")}) {
      scripted::Reset();
      int result = -1;
      EXPECT_EQ(List(WriteArchive(name, stub + archive), &result), expected)
          << name << " " << stub.size();
      EXPECT_EQ(result, 0);
      EXPECT_TRUE(listing_.self_extractor);
      EXPECT_TRUE(Boxes().empty());
    }
  }
  EXPECT_EQ(List(FixturePath("zip/libarchive_test_read_format_zip_sfx.exe")).size(), 2u);
}

TEST_F(ZipWalkTest, SelfExtractorHeaderOutOfReachIsRefused) {
  // An 80000-byte stub puts the header beyond where the scan looks, while the 60000-byte stubs
  // above are still searched through.
  const std::string path = WriteArchive("far.exe", PlainStub(80000) + TwoMembers());
  int result = -1;
  EXPECT_TRUE(List(path, &result).empty());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kCaption) +
                                              " Invalid EXE Zipfile or Arjfile Header \n" + path});
  EXPECT_FALSE(listing_.valid);
}

TEST_F(ZipWalkTest, ExeWithoutAnyArchiveIsRefused) {
  const std::string path = WriteArchive("plain.exe", Stub(3000));
  EXPECT_TRUE(List(path).empty());
  EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kCaption) +
                                              " Invalid EXE Zipfile or Arjfile Header \n" + path});
}

TEST_F(ZipWalkTest, StubInFrontOfANonExeIsNotScanned) {
  for (const char* name : {"stub.zip", "stubzip"}) {
    scripted::Reset();
    // Only names ending in .exe are scanned, so a stub in front of a .zip or a suffixless name
    // leaves the walk on an invalid header.
    const std::string path = WriteArchive(name, Stub(100) + TwoMembers());
    EXPECT_TRUE(List(path).empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kCaption) +
                                                " Invalid Zipfile Header \n" + path});
    EXPECT_FALSE(listing_.valid);
  }
}

TEST_F(ZipWalkTest, ReadFailuresGiveTheirBoxes) {
  const std::string archive = TwoMembers();
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;
    std::size_t lines;
  };
  // cut_header keeps 20 of the 30 fixed bytes of the first local header, and cut_name keeps 3
  // bytes of "hello.txt". The two central cases still give both member lines because every local
  // header lies whole before the cut. lines counts the listing lines written before the failure.
  const Case cases[] = {
      // No end record: the next signature cannot be read.
      {"no_end.zip", BuildZip({{"a.txt", "abc"}}, false), "readerror on :  ", 1},
      {"empty.zip", "", "readerror on :  ", 0},
      // Cut inside the first local header, then inside its name.
      {"cut_header.zip", archive.substr(0, 20), "Read ERROR on :", 0},
      {"cut_name.zip", archive.substr(0, 33), "Read ERROR on :", 0},
      // Cut inside the central directory and inside the end record.
      {"cut_central.zip", archive.substr(0, archive.find("PK\x01\x02") + 10), "Read ERROR on :", 2},
      {"cut_end.zip", archive.substr(0, archive.find("PK\x05\x06") + 8), "Read ERROR on :", 2},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    const std::string path = WriteArchive(c.name, c.bytes);
    int result = -1;
    EXPECT_EQ(List(path, &result).size(), c.lines) << c.name;
    EXPECT_EQ(result, 1) << c.name;
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kCaption) + c.text + "\n" + path})
        << c.name;
  }
}

TEST_F(ZipWalkTest, MissingArchiveCannotBeOpened) {
  const std::string path = dir_.File("missing.zip");
  int result = -1;
  EXPECT_TRUE(List(path, &result).empty());
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{std::string(kCaption) + "Can't open input file: \n" + path});
}

// Boxes() exposes only the caption and text, so owner and style are read from the raw record.
TEST_F(ZipWalkTest, BoxesAreWarningsOwnedByTheExplorer) {
  List(dir_.File("missing.zip"));
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].owner, host::Owner::kExplorer);
  EXPECT_EQ(scripted::Current().boxes[0].style, host::kBoxOk | host::kBoxIconWarning);
}

TEST_F(ZipWalkTest, SizeRunningPastTheEndEndsTheWalkCleanly) {
  CraftedMember m{"big.bin", "short data"};
  // 4000000000 still fits the 32-bit size field but runs far past the 10 bytes stored. The line is
  // written before the skip fails, and its 10 digits overflow the 8-character column.
  m.compressed_size = 4000000000u;
  const std::string path = WriteArchive("past_end.zip", BuildZip({m}, false));
  int result = -1;
  const auto lines = List(path, &result);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].substr(0, 10), "4000000000");
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kCaption) + "readerror on :  \n" + path});
}

TEST_F(ZipWalkTest, LongNamesAreCutTo255BytesAndSaidSo) {
  const std::string long_name = std::string(300, 'a') + ".txt";
  const std::string path =
      WriteArchive("long.zip", BuildZip({{long_name, "abc"}, {"next.txt", "de"}}));
  const auto lines = List(path);
  ASSERT_EQ(lines.size(), 2u);
  // A 304-byte name is listed as its first 255 bytes, and next.txt still lists, so the cut changes
  // only what is shown.
  EXPECT_EQ(lines[0].substr(57), std::string(255, 'a'));
  EXPECT_EQ(lines[1].substr(57), "next.txt");
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{
                std::string(kCaption) + std::string(255, 'a') +
                "\nThis name is longer than 255 bytes: only its first 255 bytes are kept."});
}

}  // namespace
