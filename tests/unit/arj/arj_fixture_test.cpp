// Committed archives written by the arj tool, so that the Windows build reads them too.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using testing_support::FixturePath;
using testing_support::LocalTime;
using testing_support::ReadFile;
using testing_support::TempDir;

// Column where the member name begins in a listing line; the date and time take the 14 characters
// starting at column 35.
constexpr std::size_t kNameColumn = 57;

class ArjFixtureTest : public ::testing::Test {
 protected:
  // An extraction into destination_ with the archive settings as they stand.
  archives::ExtractOptions Options() const {
    return testing_support::IntoWithSettings(destination_);
  }

  std::string destination_;  // where the extractions go

  void SetUp() override {
    scripted::Reset();
    testing_support::ResetArchiveSettings();
    destination_ = out.path();
  }
  void TearDown() override { testing_support::ResetArchiveSettings(); }

  // Records a test failure, but still returns, when the file cannot be stat'ed.
  std::int64_t ModifyTime(const std::string& name) {
    files::FileStatus status;
    EXPECT_TRUE(files::Stat(out.File(name), status));
    return status.modify_time;
  }

  TempDir out;
};

// The same 30000-byte text stored under two methods: each must list with its expected line and
// extract to identical bytes.
TEST_F(ArjFixtureTest, CompressedMembersLargerThanTheDictionary) {
  const std::string expected = ReadFile(FixturePath("arj/words30k.txt"));
  ASSERT_EQ(expected.size(), 30000u);
  struct Case {
    const char* archive;
    const char* line;
  };
  for (const Case c :
       {Case{"arj/words_m1.arj",
             "    5158   30000     6 Kb    30 Kb 14/07/03 10:30 compr1 words30k.txt"},
        Case{"arj/words_m4.arj",
             "    6382   30000     7 Kb    30 Kb 14/07/03 10:30 unknow words30k.txt"}}) {
    SCOPED_TRACE(c.archive);
    std::vector<std::string> lines;
    ASSERT_EQ(arj::ListArjArchive(FixturePath(c.archive), lines, testing_support::Boxes()), 0);
    EXPECT_EQ(lines, std::vector<std::string>{c.line});
    // The second iteration finds words30k.txt left by the first, so the replace prompt is answered
    // Yes in every round.
    scripted::Current().replace_answers = {host::ReplaceAnswer::kYes};
    EXPECT_FALSE(arj::ExtractArjArchive(FixturePath(c.archive), Options(), testing_support::Boxes())
                     .Failed());
    EXPECT_EQ(ReadFile(out.File("words30k.txt")), expected);
    // Compared through LocalTime, so the check holds whatever the machine's time zone.
    EXPECT_EQ(ModifyTime("words30k.txt"), LocalTime(2003, 7, 14, 10, 30, 20));
    EXPECT_TRUE(scripted::Current().boxes.empty());
  }
}

TEST_F(ArjFixtureTest, TextMemberFollowsThePlatform) {
  EXPECT_FALSE(
      arj::ExtractArjArchive(FixturePath("arj/text_lf3.arj"), Options(), testing_support::Boxes())
          .Failed());
#ifdef _WIN32
  EXPECT_EQ(ReadFile(out.File("lf3.txt")), "a\r\nb");
#else
  EXPECT_EQ(ReadFile(out.File("lf3.txt")), "a\nb");
#endif
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(ArjFixtureTest, LeapDayDate) {
  std::vector<std::string> lines;
  ASSERT_EQ(
      arj::ListArjArchive(FixturePath("arj/dated_2004_02_29.arj"), lines, testing_support::Boxes()),
      0);
  ASSERT_EQ(lines.size(), 1u);
  // The date and time come from columns 35 to 48 and the name from kNameColumn to the end.
  EXPECT_EQ(lines[0].substr(35, 14), "29/02/04 12:00");
  EXPECT_EQ(lines[0].substr(kNameColumn), "leap.txt");
  EXPECT_FALSE(arj::ExtractArjArchive(FixturePath("arj/dated_2004_02_29.arj"), Options(),
                                      testing_support::Boxes())
                   .Failed());
  EXPECT_EQ(ReadFile(out.File("leap.txt")), "hello, world\n");
  EXPECT_EQ(ModifyTime("leap.txt"), LocalTime(2004, 2, 29, 12, 0, 10));
}

TEST_F(ArjFixtureTest, TruncatedArchiveGivesOneReadError) {
  const std::string path = FixturePath("arj/arj_truncated.arj");
  // A truncated archive yields exactly one box, and that box names the archive path rather than a
  // member.
  EXPECT_TRUE(arj::ExtractArjArchive(path, Options(), testing_support::Boxes()).Failed());
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Can't read file or unexpected end of file \n" + path);
}

TEST_F(ArjFixtureTest, ParentNameIsRefused) {
  EXPECT_TRUE(arj::ExtractArjArchive(FixturePath("arj/arj_traversal_dotdot.arj"), Options(),
                                     testing_support::Boxes())
                  .Failed());
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text,
            "Member not extracted: the name climbs out of the destination (\"..\") \n../moo");
  // The refused member is the only one, so the destination must stay empty.
  std::vector<std::string> names;
  ASSERT_TRUE(files::ListDirectory(out.path(), names));
  EXPECT_TRUE(names.empty());
}

}  // namespace
