/*
 * Tests how TAR listing, extraction, adding and deletion deal with the archive's 512-byte blocks
 * and 10,240-byte records. The cases cover size checks, the zero end block, checksum forms,
 * garbage blocks, truncation and the recovery question. Each test either builds an archive with
 * the tar_test encoder or copies a fixture into the scratch folder, then runs operations through
 * the TestSession. It then checks the listed names, the session's archive_invalid flag and the
 * boxes the scripted host recorded. Any box answer must be queued in
 * scripted::Current().box_answers before the call that shows the box.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "archive_events.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "platform/host.h"
#include "tar_test_support.h"

namespace {

using tar_test::Member;

// Caption of the box shown when an archive is refused outright, by its size or by its first block.
constexpr const char* kErrorCaption = "Brivana_TAR error";
// Caption and text of the Yes/No recovery box; the doubled spaces are part of the expected strings
// and must match byte for byte.
constexpr const char* kRecoveryCaption = "Brivana_TAR  corrupted File TAR ";
constexpr const char* kRecoveryText =
    " Attention file error  !!\n\n this file contains errors \n do you want to try  \n"
    " to recover his content \n attention : delicate operation  \n with a few chance of "
    "success\n";

// Every test inherits the fresh session, reset settings, reset scripted host and scratch folder
// that TarTest::SetUp prepares.
class TarRecordLayer : public tar_test::TarTest {};

// 10,239 bytes is one short of a record and no whole number of blocks, so the size check refuses
// it before any header is read. It shows exactly one OK/warning box owned by the explorer, whose
// text begins with the archive path.
TEST_F(TarRecordLayer, ArchiveOf10239BytesIsRefused) {
  const std::string archive = CopyFixture("tar_10239_bytes.tar");
  EXPECT_TRUE(tar_test::ListLines(archive).empty());
  EXPECT_TRUE(testing_support::TestSession().archive_invalid);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  const auto& box = scripted::Current().boxes[0];
  EXPECT_EQ(box.caption, kErrorCaption);
  EXPECT_EQ(box.text, archive + " \n It 's not a valid TAR archive \n \n");
  EXPECT_EQ(box.style, host::kBoxOk | host::kBoxIconWarning);
  EXPECT_EQ(box.owner, host::Owner::kExplorer);
}

// A file that does not exist takes the same refusal path as a short one, with a single box.
TEST_F(TarRecordLayer, MissingArchiveIsRefusedLikeAShortOne) {
  const std::string archive = Path("absent.tar");
  EXPECT_TRUE(tar_test::ListLines(archive).empty());
  EXPECT_TRUE(testing_support::TestSession().archive_invalid);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
}

TEST_F(TarRecordLayer, OneRecordOfZerosIsAValidEmptyArchive) {
  // The flag is set beforehand so the test proves that a successful listing clears it.
  testing_support::TestSession().archive_invalid = true;
  // Every block of this record is zero, so the first block is already an end block: nothing is
  // listed, and the archive counts as valid.
  EXPECT_TRUE(tar_test::ListLines(CopyFixture("tar_10240_zero_bytes.tar")).empty());
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(TarRecordLayer, GarbageFirstBlockIsNotATarArchive) {
  EXPECT_TRUE(tar_test::ListLines(CopyFixture("tar_garbage_first_block.tar")).empty());
  EXPECT_TRUE(testing_support::TestSession().archive_invalid);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, kErrorCaption);
  // Unlike the size refusal, this text carries no archive path.
  EXPECT_EQ(scripted::Current().boxes[0].text, " Is not a valid TAR archive \n \n \n");
}

TEST_F(TarRecordLayer, GarbageAfterAMemberIsPassedOverSilently) {
  const std::string archive = Path("g.tar");
  std::string bytes = tar_test::MemberBlocks(Member{"first.txt", "one"});
  // One 512-byte block of random bytes (seed 7) sits between the two members; listing must skip it
  // and still find the second header.
  bytes += testing_support::RandomBytes(512, 7);
  bytes += tar_test::MemberBlocks(Member{"second.txt", "two"});
  // 2,560 bytes padded to 10,240, so the zero padding after the second member serves as the end
  // block.
  testing_support::WriteFile(archive, tar_test::PadToRecord(bytes));
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"first.txt", "second.txt"}));
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
  EXPECT_TRUE(scripted::Current().boxes.empty());

  // The committed fixture repeats the case with bytes this encoder did not write.
  const auto fixture = tar_test::ListLines(CopyFixture("tar_garbage_after_member.tar"));
  EXPECT_FALSE(fixture.empty());
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(TarRecordLayer, BlockZeroButForItsChecksumEndsTheArchive) {
  // A block that is zero except for its checksum field is taken as the end, so only the member
  // before it is listed.
  const auto lines = tar_test::ListLines(CopyFixture("tar_zero_block_with_chksum_crafted.tar"));
  EXPECT_EQ(tar_test::Names(lines), std::vector<std::string>{"hello.txt"});
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
}

TEST_F(TarRecordLayer, SignedSumChecksumIsAccepted) {
  const auto lines = tar_test::ListLines(CopyFixture("tar_signed_checksum_crafted.tar"));
  ASSERT_EQ(lines.size(), 9u);
  // A listing line holds the size right-aligned in 8 columns, then the Kb count, date and time,
  // with the name starting at column 33. That is the offset Names() cuts at.
  EXPECT_EQ(lines[0], "      13     1 Kb 05/03/04 14:07 \xe9t\xe9.txt");
  EXPECT_FALSE(testing_support::TestSession().archive_invalid);
}

TEST_F(TarRecordLayer, TruncatedDataAsksTheRecoveryQuestion) {
  // Runs once per answer, and Reset clears the previous pass's boxes and queued answers. The
  // members before the cut are listed either way; only a No leaves archive_invalid set.
  for (int answer : {host::kAnswerYes, host::kAnswerNo}) {
    scripted::Reset();
    scripted::Current().box_answers.push_back(answer);
    const auto lines = tar_test::ListLines(CopyFixture("tar_truncated_in_data.tar"));
    EXPECT_EQ(tar_test::Names(lines), (std::vector<std::string>{"hello.txt", "text40k.txt"}));
    ASSERT_EQ(scripted::Current().boxes.size(), 1u);
    const auto& box = scripted::Current().boxes[0];
    EXPECT_EQ(box.caption, kRecoveryCaption);
    EXPECT_EQ(box.text, kRecoveryText);
    EXPECT_EQ(box.style, host::kBoxYesNo | host::kBoxIconWarning);
    EXPECT_EQ(testing_support::TestSession().archive_invalid, answer == host::kAnswerNo);
  }
}

// After a declined recovery nothing touches the archive: no extraction, no add, no delete.
TEST_F(TarRecordLayer, DeclinedRecoveryStopsEveryLaterOperation) {
  const std::string archive = CopyFixture("tar_truncated_in_data.tar");
  // The bytes before any operation, to show at the end that add and delete wrote nothing.
  const std::string before = testing_support::ReadFile(archive);
  scripted::Current().box_answers.push_back(host::kAnswerNo);
  archives::EntryList entries = tar_test::ListEntries(archive);
  ASSERT_TRUE(testing_support::TestSession().archive_invalid);
  // Box count after the listing; none of the later operations may add to it.
  const std::size_t boxes = scripted::Current().boxes.size();

  InFolder("out", [&] {
    tar::TarExtractAll(testing_support::TestSession(), archive, testing_support::HereWithSettings(),
                       testing_support::Boxes());
  });
  testing_support::WriteFile(Path("new.txt"), "new");
  tar::TarAddPath(testing_support::TestSession(), archive, Path("new.txt"), entries,
                  testing_support::AddWithSettings(), testing_support::Boxes());
  // Delete returns the number of members removed, here 0.
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "hello.txt",
                                 testing_support::Boxes()),
            0);

  EXPECT_FALSE(testing_support::FileExists(Path("out/hello.txt")));
  EXPECT_EQ(testing_support::ReadFile(archive), before);
  EXPECT_EQ(scripted::Current().boxes.size(), boxes);
}

// A member of many records: its whole records are passed over without being read, and
// everything after it is where the headers say, for listing, extraction and deletion.
TEST_F(TarRecordLayer, MembersAfterALongOneAreFoundByEveryOperation) {
  // 100,000 bytes pad to 196 blocks, spanning many records, so later headers are reached only by
  // skipping by the size field.
  const std::string big = testing_support::RandomBytes(100000, 11);
  const std::string archive = Path("long.tar");
  const std::string bytes =
      tar_test::BuildArchive({{"a.txt", "alpha"}, {"big.bin", big}, {"after.txt", "after"}});
  testing_support::WriteFile(archive, bytes);
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"a.txt", "big.bin", "after.txt"}));

  InFolder("out", [&] {
    tar::TarExtractAll(testing_support::TestSession(), archive, testing_support::HereWithSettings(),
                       testing_support::Boxes());
  });
  // EXPECT_TRUE on == keeps a failure message from printing both 100,000-byte strings.
  EXPECT_TRUE(testing_support::ReadFile(Path("out/big.bin")) == big);
  EXPECT_EQ(testing_support::ReadFile(Path("out/after.txt")), "after");
  // Extracting one member by name must reach it past the long one.
  InFolder("one", [&] {
    tar::TarExtractMember(testing_support::TestSession(), archive, "after.txt",
                          testing_support::HereWithSettings(), testing_support::Boxes());
  });
  EXPECT_EQ(testing_support::ReadFile(Path("one/after.txt")), "after");

  // One member removed.
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "after.txt",
                                 testing_support::Boxes()),
            1);
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"a.txt", "big.bin"}));
  InFolder("kept", [&] {
    tar::TarExtractAll(testing_support::TestSession(), archive, testing_support::HereWithSettings(),
                       testing_support::Boxes());
  });
  EXPECT_TRUE(testing_support::ReadFile(Path("kept/big.bin")) == big);
  // Restores the three-member archive so the second deletion removes the long member itself.
  testing_support::WriteFile(archive, bytes);
  EXPECT_EQ(tar::TarDeleteMember(testing_support::TestSession(), archive, "big.bin",
                                 testing_support::Boxes()),
            1);
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"a.txt", "after.txt"}));
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// Cut off inside the long member, in whole records: the end is met as when every record is
// read, with the recovery question.
TEST_F(TarRecordLayer, ArchiveCutOffInsideALongMemberAsksTheRecoveryQuestion) {
  const std::string archive = Path("cut.tar");
  // a.txt takes 1,024 bytes, and big.bin a 512-byte header plus 100,352 bytes of data. With the
  // end block the archive is 102,400 bytes, exactly 10 records.
  const std::string bytes = tar_test::BuildArchive(
      {{"a.txt", "alpha"}, {"big.bin", testing_support::RandomBytes(100000, 11)}});
  // Six records, 61,440 bytes, end inside big.bin's data on a record boundary.
  testing_support::WriteFile(archive, bytes.substr(0, 6 * 10240));
  // Declining the recovery leaves archive_invalid set.
  scripted::Current().box_answers.push_back(host::kAnswerNo);
  EXPECT_EQ(tar_test::Names(tar_test::ListLines(archive)),
            (std::vector<std::string>{"a.txt", "big.bin"}));
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].caption, kRecoveryCaption);
  EXPECT_TRUE(testing_support::TestSession().archive_invalid);
}

TEST_F(TarRecordLayer, ShortRecordNotAMultipleOf512IsRefusedAtThatRecord) {
  const auto lines = tar_test::ListLines(CopyFixture("tar_truncated_odd_length.tar"));
  EXPECT_EQ(tar_test::Names(lines), (std::vector<std::string>{"hello.txt", "text40k.txt"}));
  const auto& boxes = scripted::Current().boxes;
  // Only the first box is checked; later boxes may follow.
  ASSERT_GE(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Brivana_TAR c error");
  EXPECT_EQ(boxes[0].text,
            " \n archive not valid \n" + Path("tar_truncated_odd_length.tar") + " \n");
}

// An archive shorter than one record but made of whole blocks (written with fewer blocks
// to the record, as tar -b 4 and bsdtar do) lists and extracts like any other, without a
// word; one that is no whole number of blocks, or empty, is still refused by its size.
TEST_F(TarRecordLayer, ArchivesShorterThanARecordOfWholeBlocksAreRead) {
  // Each member is one header plus one data block, so the two together take 2,048 bytes with no
  // end block.
  const std::string members =
      tar_test::MemberBlocks({"x.txt", "x"}) + tar_test::MemberBlocks({"dir/y.txt", "why"});
  struct Case {
    std::size_t size;
    bool readable;
  };
  // 2,560 adds one zero end block and 9,728 is 19 blocks, one short of a record. 1,000 cuts into
  // the first data block and 10,239 is no whole number of blocks.
  const Case cases[] = {{1024, true}, {2048, true}, {2560, true}, {9728, true},
                        {0, false},   {1000, false}, {10239, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.size);
    // Both the host and the session are reset so boxes and the invalid flag do not carry over
    // between cases.
    scripted::Reset();
    testing_support::ResetTestSession();
    std::string bytes = members;
    // Truncates for 1,024 and 1,000, and pads with zeros for the larger sizes.
    bytes.resize(c.size, '\0');
    const std::string archive = Path("small" + std::to_string(c.size) + ".tar");
    testing_support::WriteFile(archive, bytes);
    const auto names = tar_test::Names(tar_test::ListLines(archive));
    EXPECT_EQ(testing_support::TestSession().archive_invalid, !c.readable);
    if (!c.readable) {
      EXPECT_TRUE(names.empty());
      ASSERT_EQ(scripted::Current().boxes.size(), 1u);
      EXPECT_EQ(scripted::Current().boxes[0].text,
                archive + " \n It 's not a valid TAR archive \n \n");
      continue;
    }
    // 1,024 bytes hold the first member and no end block.
    const std::vector<std::string> listed =
        c.size == 1024 ? std::vector<std::string>{"x.txt"}
                       : std::vector<std::string>{"x.txt", "dir/y.txt"};
    EXPECT_EQ(names, listed);
    const std::string folder = "out" + std::to_string(c.size);
    InFolder(folder, [&] {
      EXPECT_FALSE(tar::TarExtractAll(testing_support::TestSession(), archive,
                                      testing_support::HereWithSettings(),
                                      testing_support::Boxes())
                       .Failed());
    });
    EXPECT_EQ(testing_support::ReadFile(Path(folder + "/x.txt")), "x");
    // Only sizes above 1,024 hold dir/y.txt; its extraction also checks that the sub-folder is
    // created.
    if (c.size > 1024) {
      EXPECT_EQ(testing_support::ReadFile(Path(folder + "/dir/y.txt")), "why");
    }
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

TEST_F(TarRecordLayer, SizeFieldWithLeadingZerosAndSpace) {
  // "0000000012 " in the size field: ten bytes of data.
  Member m{"ten.bin", "0123456789"};
  std::string header = tar_test::HeaderBlock(m);
  // Twelve bytes: the eleven characters and a NUL fill the whole size field at offset 124. Octal
  // 12 is ten.
  std::memcpy(&header[124], "0000000012 \0", 12);
  // The checksum counts its own field as eight spaces, so the field is blanked before summing.
  std::memset(&header[148], ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : header) sum += c;
  char text[8];
  // Six octal digits and a NUL go into bytes 148 to 154, leaving byte 155 a space. The largest
  // possible sum, 512 × 255 = 130,560, fits in six digits.
  std::snprintf(text, sizeof text, "%06o", sum);
  std::memcpy(&header[148], text, 7);
  std::string data = m.data;
  // The ten data bytes padded to one block.
  data.resize(512, '\0');
  const std::string archive = Path("ten.tar");
  testing_support::WriteFile(archive, tar_test::PadToRecord(header + data));
  const auto lines = tar_test::ListLines(archive);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "      10     1 Kb 05/03/04 14:07 ten.bin");
}

}  // namespace
