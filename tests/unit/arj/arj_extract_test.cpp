/*
 * Drives the ARJ extractor end to end against archives that CraftArchive builds in memory. Each
 * archive is written to a temporary a.arj and extracted into an out folder under the same TempDir.
 * The fixture resets the scripted host and the archive settings before each test, and the settings
 * again afterwards, so a test that changes extract_keep_directories or scripts replace answers
 * leaves nothing behind. Outcomes are read from the files written, from the ExtractReport or
 * Summary returned, and from what the scripted host recorded: boxes, replace prompts, progress
 * values and log clears. Options() is rebuilt from destination_ on every call, so reassigning
 * destination_ before a call sends that extraction elsewhere.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "archives/arj/arj_volume.h"
#include "arj_crafted.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace {

using arj_test::CraftArchive;
using arj_test::CraftedMember;
using testing_support::FileExists;
using testing_support::ReadFile;
using testing_support::TempDir;
using testing_support::WriteFile;

// Caption that every error box in these tests is expected to carry, compared exactly.
constexpr const char* kCaption = "Brivana_ARJ error ";

// Sets only the name and the data; every other header field keeps its CraftedMember default, and
// each test overrides fields one by one.
CraftedMember Member(const std::string& name, const std::string& data) {
  CraftedMember member;
  member.name = name;
  member.data = data;
  return member;
}

class ArjExtractTest : public ::testing::Test {
 protected:
  // An extraction into destination_ with the archive settings as they stand.
  archives::ExtractOptions Options() const {
    return testing_support::IntoWithSettings(destination_);
  }

  std::string destination_;  // where the extractions go

  // Order matters here: out must exist before any extraction, and destination_ takes its path so
  // that Options() points there unless a test reassigns it.
  void SetUp() override {
    scripted::Reset();
    testing_support::ResetArchiveSettings();
    files::MakeDirectory(out);
    destination_ = out;
  }
  void TearDown() override { testing_support::ResetArchiveSettings(); }

  // Always overwrites the same a.arj path, so a second Write in one test replaces the first
  // archive; it returns that path so the call can be passed straight to the extractor.
  std::string Write(const std::vector<CraftedMember>& members) {
    WriteFile(archive, CraftArchive(members));
    return archive;
  }
  // Joins with the host separator, so a nested name passed in must already use that separator, as
  // the directory tests build it.
  std::string Out(const std::string& name) const { return out + host::PathSeparator() + name; }
  const std::vector<scripted::Box>& Boxes() const { return scripted::Current().boxes; }

  // dir must be declared before archive and out, because their initialisers call dir.File and
  // members are initialised in declaration order.
  TempDir dir;
  std::string archive = dir.File("a.arj");
  std::string out = dir.File("out");
};

TEST_F(ArjExtractTest, TextMemberIsWrittenInThePlatformsTextMode) {
  CraftedMember text = Member("lf3.txt", "a\nb");
  // file_type 1 marks the member as text, so line ends are converted on write; on Windows the
  // three bytes "a\nb" become the four bytes "a\r\nb".
  text.file_type = 1;
  arj::Summary summary;
  EXPECT_FALSE(
      arj::ExtractArjArchive(Write({text}), Options(), testing_support::Boxes(), summary).Failed());
#ifdef _WIN32
  EXPECT_EQ(ReadFile(Out("lf3.txt")), "a\r\nb");
#else
  EXPECT_EQ(ReadFile(Out("lf3.txt")), "a\nb");
#endif
  EXPECT_TRUE(Boxes().empty());  // the CRC is that of the three stored bytes
  EXPECT_EQ(summary.error_count, 0);
}

TEST_F(ArjExtractTest, TextFromOtherSystemsLosesBitSevenBinaryDoesNot) {
  // 0xE9 and 0xFF have bit seven set; as text from host_os 2 they become 0x69 and 0x7F, while the
  // same bytes stored as binary come out unchanged.
  const std::string bytes = "A\xE9\n\xFF\n";
  CraftedMember text = Member("high.txt", bytes);
  text.file_type = 1;
  // host_os 2 is the same value that the Unix-host test below uses.
  text.host_os = 2;
  CraftedMember binary = Member("high.bin", bytes);
  binary.host_os = 2;
  EXPECT_FALSE(
      arj::ExtractArjArchive(Write({text, binary}), Options(), testing_support::Boxes()).Failed());
#ifdef _WIN32
  EXPECT_EQ(ReadFile(Out("high.txt")), "A\x69\r\n\x7F\r\n");
#else
  EXPECT_EQ(ReadFile(Out("high.txt")), "A\x69\n\x7F\n");
#endif
  EXPECT_EQ(ReadFile(Out("high.bin")), bytes);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ArjExtractTest, CrcMismatchIsReportedByNameAndTheFileKept) {
  CraftedMember bad = Member("bad.bin", "payload");
  // A stored CRC that the payload cannot match: the walk still goes on to next.bin, the damaged
  // file is kept, and exactly one box names it.
  bad.file_crc = 0x12345678;
  arj::Summary summary;
  EXPECT_TRUE(arj::ExtractArjArchive(Write({bad, Member("next.bin", "n")}), Options(),
                                     testing_support::Boxes(), summary)
                  .Failed());
  EXPECT_EQ(ReadFile(Out("bad.bin")), "payload");
  EXPECT_EQ(ReadFile(Out("next.bin")), "n");
  EXPECT_EQ(summary.error_count, 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, kCaption);
  EXPECT_EQ(Boxes()[0].text, "CRC error! The extracted file is damaged \nbad.bin");
}

// A test reads and checks every member as an extraction does, and makes nothing: no file, no
// folder, not even the destination.
TEST_F(ArjExtractTest, ACheckFindsTheDamagedMemberAndWritesNothing) {
  CraftedMember bad = Member("sub/bad.bin", "payload");
  bad.file_crc = 0x12345678;
  archives::ExtractOptions options = Options();
  options.destination = Out("never");
  // check_only reads and verifies every member, yet the destination set just above is never
  // created, as the final FileExists check shows.
  options.check_only = true;
  const archives::ExtractReport sound = arj::ExtractArjArchive(
      Write({Member("sub/a.bin", "a"), Member("next.bin", "n")}), options,
      testing_support::Boxes());
  EXPECT_FALSE(sound.Failed());
  EXPECT_TRUE(Boxes().empty());
  // Same options with a bad CRC: the member counts as damaged rather than refused, and the box
  // quotes its stored name with its folder.
  const archives::ExtractReport damaged = arj::ExtractArjArchive(
      Write({bad, Member("next.bin", "n")}), options, testing_support::Boxes());
  EXPECT_EQ(damaged.damaged, 1);
  EXPECT_EQ(damaged.refused, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "CRC error! The extracted file is damaged \nsub/bad.bin");
  EXPECT_FALSE(FileExists(Out("never")));
}

TEST_F(ArjExtractTest, MembersThatCannotBeExtractedAreSkipped) {
  struct Case {
    const char* name;
    std::uint8_t archiver_version;
    std::uint8_t minimum_version;
    std::uint8_t method;
    std::uint8_t file_type;
  };
  // Each case sets one header field that the extractor refuses; kept.bin, placed after them, shows
  // that the walk continues past all of them.
  const Case cases[] = {
      {"fastest_v1.bin", 1, 1, 4, 0},  // method 4 did not exist in version 1
      {"needs_v4.bin", 11, 4, 0, 0},
      {"method5.bin", 11, 1, 5, 0},
      {"dir_type3", 11, 1, 0, 3},
  };
  std::vector<CraftedMember> members;
  for (const Case& c : cases) {
    CraftedMember member = Member(c.name, "data");
    member.archiver_version = c.archiver_version;
    member.minimum_version = c.minimum_version;
    member.method = c.method;
    member.file_type = c.file_type;
    members.push_back(member);
  }
  members.push_back(Member("kept.bin", "k"));
  // Skipped without a box, but not as if they had been extracted.
  const archives::ExtractReport report =
      arj::ExtractArjArchive(Write(members), Options(), testing_support::Boxes());
  // refused counts each case once, four in all, with nothing damaged, no box shown and the archive
  // itself not failed.
  EXPECT_EQ(report.refused, static_cast<int>(std::size(cases)));
  EXPECT_EQ(report.damaged, 0);
  EXPECT_FALSE(report.archive_failed);
  for (const Case& c : cases) EXPECT_FALSE(FileExists(Out(c.name))) << c.name;
  EXPECT_EQ(ReadFile(Out("kept.bin")), "k");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ArjExtractTest, GarbledMemberIsRefusedWithTheWarningBox) {
  CraftedMember garbled = Member("dir/secret.txt", "xxxx");
  // With these flags the member is refused: no file is written under either name, one warning box
  // with OK style names the stored path, and the walk goes on to plain.txt.
  garbled.flags = 0x11;
  EXPECT_TRUE(arj::ExtractArjArchive(Write({garbled, Member("plain.txt", "p")}), Options(),
                                     testing_support::Boxes())
                  .Failed());
  EXPECT_FALSE(FileExists(Out("secret.txt")));
  EXPECT_EQ(ReadFile(Out("plain.txt")), "p");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].caption, kCaption);
  EXPECT_EQ(Boxes()[0].style, host::kBoxOk | host::kBoxIconWarning);
  EXPECT_EQ(Boxes()[0].text,
            "dir/secret.txt\nEncrypted ARJ file \n Brivana cannot decrypt \n   the ARJ type file "
            "\n        if you don't know the ARJ key \nof this file use BreakARJ \n\nTip :\nCrypt "
            "your files with Brivana \nit's more secure !!\n");
}

TEST_F(ArjExtractTest, NamesLeavingTheDestinationAreRefusedAndTheWalkGoesOn) {
  struct Case {
    const char* name;
    const char* reason;
  };
  // Both separators count: a leading slash or backslash is absolute, a ".." step climbs out
  // through either separator, and a drive letter is a reason of its own. Each case gets its own
  // box, in archive order, giving the reason and then the stored name.
  const Case cases[] = {
      {"/tmp/moo", "the name is an absolute path"},
      {"\\evil\\moo", "the name is an absolute path"},
      {"../moo", "the name climbs out of the destination (\"..\")"},
      {"tmp/../../moo", "the name climbs out of the destination (\"..\")"},
      {"..\\moo", "the name climbs out of the destination (\"..\")"},
      {"C:\\moo", "the name carries a drive letter"},
  };
  {
    std::vector<CraftedMember> members;
    for (const Case& c : cases) members.push_back(Member(c.name, "evil"));
    members.push_back(Member("good.txt", "good"));
    EXPECT_TRUE(
        arj::ExtractArjArchive(Write(members), Options(), testing_support::Boxes()).Failed());
    ASSERT_EQ(Boxes().size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
      EXPECT_EQ(Boxes()[i].text,
                std::string("Member not extracted: ") + cases[i].reason + " \n" + cases[i].name);
    }
    EXPECT_EQ(ReadFile(Out("good.txt")), "good");
    // Only good.txt may exist in out, and nothing named moo may appear in the parent TempDir, so
    // no refused name was written anywhere.
    std::vector<std::string> names;
    ASSERT_TRUE(files::ListDirectory(out, names));
    EXPECT_EQ(names, std::vector<std::string>{"good.txt"});
    EXPECT_FALSE(FileExists(dir.File("moo")));
    // Removed so that the TempDir holds nothing left over from this block.
    files::Remove(Out("good.txt"));
  }
}

// Without directories only the last component is used, split on both separators: whatever
// the stored name, the file lands directly in the destination.
TEST_F(ArjExtractTest, FlatExtractionTakesTheLastComponentInside) {
  // With directories off, names refused in the previous test are accepted by their last component:
  // "../up.txt" becomes up.txt and "..\\a\\back.txt" becomes back.txt. "dir/" has an empty last
  // component and produces nothing.
  testing_support::ArchiveSettings().extract_keep_directories = false;
  EXPECT_FALSE(
      arj::ExtractArjArchive(
          Write({Member("../up.txt", "1"), Member("..\\a\\back.txt", "2"), Member("/abs.txt", "3"),
                 Member("C:\\drive.txt", "4"), Member("dir/", "")}),
          Options(), testing_support::Boxes())
          .Failed());
  EXPECT_TRUE(Boxes().empty());
  std::vector<std::string> names;
  ASSERT_TRUE(files::ListDirectory(out, names));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"abs.txt", "back.txt", "drive.txt", "up.txt"}));
  EXPECT_EQ(ReadFile(Out("back.txt")), "2");
  // up.txt must not land one level above out, where "../" would otherwise have put it.
  EXPECT_FALSE(FileExists(dir.File("up.txt")));
}

TEST_F(ArjExtractTest, DirectoriesAreKeptOnlyWhenAsked) {
  // The trailing slash makes empty/ a directory entry, which is created only when directories are
  // kept.
  const std::vector<CraftedMember> members = {Member("d/sub/f.txt", "f"), Member("empty/", "")};
  testing_support::ArchiveSettings().extract_keep_directories = true;
  EXPECT_FALSE(
      arj::ExtractArjArchive(Write(members), Options(), testing_support::Boxes()).Failed());
  const char sep = host::PathSeparator();
  EXPECT_EQ(ReadFile(Out(std::string("d") + sep + "sub" + sep + "f.txt")), "f");
  EXPECT_TRUE(files::IsDirectory(Out("empty")));
  EXPECT_FALSE(FileExists(Out("f.txt")));

  // The second pass reuses the archive already written and extracts it into a fresh destination;
  // only f.txt appears there, with no folders.
  TempDir flat;
  destination_ = flat.path();
  testing_support::ArchiveSettings().extract_keep_directories = false;
  EXPECT_FALSE(arj::ExtractArjArchive(archive, Options(), testing_support::Boxes()).Failed());
  EXPECT_EQ(ReadFile(flat.File("f.txt")), "f");
  std::vector<std::string> names;
  ASSERT_TRUE(files::ListDirectory(flat.path(), names));
  EXPECT_EQ(names, std::vector<std::string>{"f.txt"});
}

TEST_F(ArjExtractTest, ExistingTargetsAreReplacedOnlyWithConsent) {
  using host::ReplaceAnswer;
  const std::vector<CraftedMember> members = {Member("1", "new1"), Member("2", "new2"),
                                              Member("3", "new3"), Member("4", "new4")};
  Write(members);
  // Writes old content over every target, then clears the scripted state so that prompts and
  // answers start afresh for each round.
  auto prepare = [&] {
    for (const char* name : {"1", "2", "3", "4"}) WriteFile(Out(name), "old");
    scripted::Reset();
  };
  auto contents = [&] {
    return ReadFile(Out("1")) + "," + ReadFile(Out("2")) + "," + ReadFile(Out("3")) + "," +
           ReadFile(Out("4"));
  };

  prepare();
  // No keeps 1, Yes replaces 2, and All replaces 3 and also 4 without asking, so there are three
  // prompts and the result is old,new2,new3,new4.
  scripted::Current().replace_answers = {ReplaceAnswer::kNo, ReplaceAnswer::kYes,
                                         ReplaceAnswer::kAll};
  EXPECT_FALSE(arj::ExtractArjArchive(archive, Options(), testing_support::Boxes()).Failed());
  EXPECT_EQ(contents(), "old,new2,new3,new4");
  EXPECT_EQ(scripted::Current().replace_prompts, (std::vector<std::string>{"1", "2", "3"}));

  prepare();
  // Yes replaces 1; None refuses 2 and every later target without asking, so only two prompts are
  // recorded and the result is new1,old,old,old.
  scripted::Current().replace_answers = {ReplaceAnswer::kYes, ReplaceAnswer::kNone};
  EXPECT_FALSE(arj::ExtractArjArchive(archive, Options(), testing_support::Boxes()).Failed());
  EXPECT_EQ(contents(), "new1,old,old,old");
  EXPECT_EQ(scripted::Current().replace_prompts, (std::vector<std::string>{"1", "2"}));
}

TEST_F(ArjExtractTest, TargetThatIsADirectoryCannotBeOpened) {
  // A directory sits where the file should go: the open fails, one box names the member, and free
  // still comes out.
  files::MakeDirectory(Out("taken"));
  EXPECT_TRUE(arj::ExtractArjArchive(Write({Member("taken", "x"), Member("free", "y")}), Options(),
                                     testing_support::Boxes())
                  .Failed());
  EXPECT_EQ(ReadFile(Out("free")), "y");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Can't open : \ntaken");
}

TEST_F(ArjExtractTest, DateTimeAndAttributesAreGiven) {
  CraftedMember member = Member("leap.txt", "hello, world\n");
  member.access_mode = 0x21;  // read-only, archive
  EXPECT_FALSE(arj::ExtractArjArchive(Write({member, Member("plain", "p")}), Options(),
                                      testing_support::Boxes())
                   .Failed());
  files::FileStatus status;
  ASSERT_TRUE(files::Stat(Out("leap.txt"), status));
  // date_time keeps its crafted default, which the extractor must turn into this local time on the
  // leap day.
  EXPECT_EQ(status.modify_time, testing_support::LocalTime(2004, 2, 29, 12, 0, 10));
  EXPECT_EQ(ReadFile(Out("leap.txt")), "hello, world\n");
  EXPECT_TRUE(host::ReadAttributes(Out("leap.txt")) & host::kAttrReadOnly);
  EXPECT_FALSE(host::ReadAttributes(Out("plain")) & host::kAttrReadOnly);
  // Clears the read-only attribute the extraction set, so the file is writable again for cleanup.
  files::MakeWritable(Out("leap.txt"));
}

TEST_F(ArjExtractTest, UnixHostTimeAndPermissions) {
  CraftedMember member = Member("unix.txt", "u");
  // For this host, date_time is taken as seconds since the epoch rather than as a local date, so
  // modify_time equals it exactly.
  member.host_os = 2;
  member.date_time = 1058178620;  // 2003-07-14 10:30:20 UTC
  member.access_mode = 0100444;   // r--r--r--
  CraftedMember writable = member;
  writable.name = "rw.txt";
  writable.access_mode = 0100755;  // its low bits would read as read-only + system in DOS terms
  EXPECT_FALSE(
      arj::ExtractArjArchive(Write({member, writable}), Options(), testing_support::Boxes())
          .Failed());
  files::FileStatus status;
  ASSERT_TRUE(files::Stat(Out("unix.txt"), status));
  EXPECT_EQ(status.modify_time, 1058178620);
  EXPECT_TRUE(host::ReadAttributes(Out("unix.txt")) & host::kAttrReadOnly);
  // For this host the mode is read as permission bits: 0755 includes the owner write bit, so
  // neither read-only nor system may be set.
  EXPECT_EQ(host::ReadAttributes(Out("rw.txt")) & (host::kAttrReadOnly | host::kAttrSystem), 0u);
  files::MakeWritable(Out("unix.txt"));
}

TEST_F(ArjExtractTest, ExtractMemberTakesOnlyTheExactName) {
  // Three names that differ only by case or folder; only the exact "a.txt" matches, so one file
  // holding "lower" comes out.
  Write({Member("A.txt", "upper"), Member("a.txt", "lower"), Member("dir/a.txt", "nested")});
  arj::Summary summary;
  EXPECT_FALSE(arj::ExtractArjMember(archive, "a.txt", Options(), testing_support::Boxes(), summary)
                   .Failed());
  EXPECT_TRUE(summary.wanted_found);
  std::vector<std::string> names;
  ASSERT_TRUE(files::ListDirectory(out, names));
  ASSERT_EQ(names.size(), 1u);
  EXPECT_EQ(ReadFile(Out(names[0])), "lower");
  EXPECT_EQ(scripted::Current().log_clears, 1);

  // A name absent from the archive is not a failure; only wanted_found, reset in the summary
  // reused from the first call, tells the caller that nothing matched.
  EXPECT_FALSE(
      arj::ExtractArjMember(archive, "missing", Options(), testing_support::Boxes(), summary)
          .Failed());
  EXPECT_FALSE(summary.wanted_found);
}

TEST_F(ArjExtractTest, EmptyAndOverlongNamedMembers) {
  // 600 characters exceed arj::kNameBufferSize: the box shows the name cut to the buffer size less
  // one, and the empty member still makes a zero-length file.
  CraftedMember overlong = Member(std::string(600, 'n'), "x");
  EXPECT_TRUE(arj::ExtractArjArchive(Write({overlong, Member("empty.txt", "")}), Options(),
                                     testing_support::Boxes())
                  .Failed());
  EXPECT_TRUE(FileExists(Out("empty.txt")));
  EXPECT_EQ(ReadFile(Out("empty.txt")), "");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "Name too long, member not extracted \n" + std::string(arj::kNameBufferSize - 1, 'n'));
}

// "./" names the destination itself: made when missing, neither refused nor reported.
TEST_F(ArjExtractTest, DotSlashEntryNamesTheDestination) {
  // A destination that does not exist yet; the "./" entry creates it before a.txt is written into
  // it.
  destination_ = out + host::PathSeparator() + "made";
  const archives::ExtractReport report = arj::ExtractArjArchive(
      Write({Member("./", ""), Member("./a.txt", "a")}), Options(), testing_support::Boxes());
  EXPECT_FALSE(report.Failed());
  EXPECT_EQ(report.refused, 0);
  EXPECT_EQ(ReadFile(destination_ + host::PathSeparator() + "a.txt"), "a");
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ArjExtractTest, ArchiveCutInsideAMemberIsReportedOnce) {
  const std::string whole =
      CraftArchive({Member("cut.bin", std::string(10000, 'c')), Member("after.bin", "a")});
  // Dropping the last 5000 bytes cuts inside the 10000 bytes of cut.bin, so one read error names
  // the archive itself and after.bin is never reached.
  WriteFile(archive, whole.substr(0, whole.size() - 5000));
  EXPECT_TRUE(arj::ExtractArjArchive(archive, Options(), testing_support::Boxes()).Failed());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "Can't read file or unexpected end of file \n" + archive);
  EXPECT_FALSE(FileExists(Out("after.bin")));
}

TEST_F(ArjExtractTest, ProgressIsPaintedWhileExtracting) {
  EXPECT_FALSE(arj::ExtractArjArchive(Write({Member("big.bin", std::string(100000, 'b'))}),
                                      Options(), testing_support::Boxes())
                   .Failed());
  const std::vector<int>& progress = scripted::Current().progress;
  ASSERT_FALSE(progress.empty());
  // Values must never go back, and the last one must end at 99 or 100.
  for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]);
  EXPECT_GE(progress.back(), 99);
  EXPECT_LE(progress.back(), 100);

  scripted::Reset();
  // big.bin exists from the first extraction, so the replace prompt is scripted to Yes; extracting
  // by name must end exactly at 100.
  scripted::Current().replace_answers = {host::ReplaceAnswer::kYes};
  EXPECT_FALSE(
      arj::ExtractArjMember(archive, "big.bin", Options(), testing_support::Boxes()).Failed());
  ASSERT_FALSE(scripted::Current().progress.empty());
  EXPECT_EQ(scripted::Current().progress.back(), 100);
}

// A member split over three volumes, beside a member of its own in the first: followed
// from volume to volume it comes out whole, each part checked by its own CRC. When the rest
// is not where the next volume should hold it, nothing of it is left and the user is told; a
// part that goes on from a previous volume is no member of its own.
TEST_F(ArjExtractTest, MembersSplitOverVolumesAreReadVolumeByVolume) {
  // 2500 bytes split 1000, 1000 and 500 over v.arj, v.a01 and v.a02; part() takes the slice
  // starting at from and sets continued_at only when it is not the first slice.
  const std::string whole = testing_support::RandomBytes(2500, 5);
  const auto part = [&](std::size_t from, std::size_t count, std::uint8_t flags) {
    CraftedMember m = Member("m.bin", whole.substr(from, count));
    m.flags = flags;
    if (from != 0) m.continued_at = static_cast<std::uint32_t>(from);
    return m;
  };
  // kGoesOn marks a part that continues in the next volume and kGoesOnFrom one that continues from
  // the previous volume; the middle part carries both.
  constexpr std::uint8_t kGoesOn = 0x04;
  constexpr std::uint8_t kGoesOnFrom = 0x08;
  const std::string first = dir.File("v.arj");
  const std::string second = dir.File("v.a01");
  const std::string third = dir.File("v.a02");
  const std::string whole_second = CraftArchive({part(1000, 1000, kGoesOn | kGoesOnFrom)});
  struct Case {
    const char* what;
    std::string second_volume;  // empty: none
    std::string missing;        // the volume the rest is not in; empty: it comes out whole
    int damaged = 0;
    bool third_volume = true;
  };
  CraftedMember bad_crc = part(1000, 1000, kGoesOn | kGoesOnFrom);
  bad_crc.file_crc = 0x1234;
  // Each case changes only the second or third volume: it is missing, is headed by another member,
  // resumes at 900 instead of 1000, lacks its third volume, or has a wrong CRC. The wrong CRC
  // still yields the whole file, with one damaged count and one box.
  const Case cases[] = {
      {"every volume there", whole_second, ""},
      {"the second volume missing", "", second},
      {"another member first", CraftArchive({Member("other", "o"), part(1000, 1000, kGoesOn)}),
       second},
      {"a part for another place", CraftArchive({part(900, 1100, kGoesOn | kGoesOnFrom)}), second},
      {"the third volume missing", whole_second, third, 0, false},
      {"a part of a bad CRC", CraftArchive({bad_crc}), "", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    scripted::Reset();
    // The first volume is rewritten every time and m.bin is removed, so each case starts from the
    // same state.
    WriteFile(first, CraftArchive({Member("a.txt", "alpha"), part(0, 1000, kGoesOn)}));
    files::Remove(second);
    if (!c.second_volume.empty()) WriteFile(second, c.second_volume);
    files::Remove(third);
    if (c.third_volume) WriteFile(third, CraftArchive({part(2000, 500, kGoesOnFrom)}));
    files::Remove(Out("m.bin"));
    const archives::ExtractReport report =
        arj::ExtractArjArchive(first, Options(), testing_support::Boxes());
    EXPECT_EQ(ReadFile(Out("a.txt")), "alpha");
    EXPECT_EQ(report.damaged, c.damaged);
    if (c.missing.empty()) {
      EXPECT_EQ(report.refused, 0);
      EXPECT_TRUE(ReadFile(Out("m.bin")) == whole);
      EXPECT_EQ(Boxes().size(), static_cast<std::size_t>(c.damaged));
      continue;
    }
    // An incomplete member counts as refused and leaves no partial m.bin, and its box names the
    // volume where the rest was expected.
    EXPECT_EQ(report.refused, 1);
    EXPECT_FALSE(FileExists(Out("m.bin")));
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "The rest of this member is not in the volume " + c.missing +
                                   ", member not extracted \nm.bin");
  }

  // Asked for by name, the member is followed the same way.
  scripted::Reset();
  // Restores both later volumes, which the last loop case left without a third.
  WriteFile(second, whole_second);
  WriteFile(third, CraftArchive({part(2000, 500, kGoesOnFrom)}));
  TempDir one;
  EXPECT_FALSE(arj::ExtractArjMember(first, "m.bin", testing_support::IntoWithSettings(one.path()),
                                     testing_support::Boxes())
                   .Failed());
  EXPECT_TRUE(ReadFile(one.File("m.bin")) == whole);

  // The second volume on its own: its first part is refused, an existing file left alone.
  scripted::Reset();
  // Opened on its own, v.a01 starts with a continued part: it is refused without a replace prompt,
  // and the existing file keeps its content.
  WriteFile(Out("m.bin"), "mine");
  const archives::ExtractReport alone =
      arj::ExtractArjArchive(second, Options(), testing_support::Boxes());
  EXPECT_EQ(alone.refused, 1);
  EXPECT_EQ(ReadFile(Out("m.bin")), "mine");
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text,
            "This member begins in the previous volume: extract it from there \nm.bin");
  EXPECT_TRUE(scripted::Current().replace_prompts.empty());
}

TEST(ArjVolumeNames, EachVolumeNamesTheNext) {
  const std::pair<const char*, const char*> names[] = {
      {"a.arj", "a.a01"},       {"A.ARJ", "A.A01"},           {"a.a01", "a.a02"},
      {"x.A09", "x.A10"},       {"x.a99", "x.100"},           {"x.100", "x.101"},
      {"x.999", ""},            {"sfx.exe", "sfx.a01"},       {"noext", "noext.a01"},
      {"d.v/noext", "d.v/noext.a01"}, {"d.v\\x.arj", "d.v\\x.a01"},
  };
  // A numeric extension counts up, so a99 goes to 100 and 999 has no successor and yields an empty
  // path. Any other extension, or none, starts at a01 with the letter case kept and the folder
  // kept even when it holds a dot.
  for (const auto& [path, next] : names) EXPECT_EQ(arj::NextVolumePath(path), next) << path;
}

// The destination is the call's; questions and reports go to the operation's events, and no
// box is shown.
TEST_F(ArjExtractTest, IntoTheGivenDestinationWithItsOwnEvents) {
  CraftedMember garbled = Member("secret.txt", "xxxx");
  garbled.flags = 0x11;
  const std::string path = Write({Member("kept.txt", "archived"), Member("d/new.txt", "new"),
                                  garbled, Member("../evil.txt", "evil")});
  TempDir elsewhere;
  WriteFile(elsewhere.File("kept.txt"), "mine");
  const std::string here = files::CurrentDirectory();
  // Default-constructed options with only the destination set, rather than the fixture's
  // Options().
  archives::ExtractOptions options;
  options.destination = elsewhere.path();
  testing_support::RecordedEvents events;
  // The call fails because of the two refused members, yet the working directory must stay where
  // it was.
  EXPECT_TRUE(arj::ExtractArjArchive(path, options, events).Failed());
  EXPECT_EQ(files::CurrentDirectory(), here);
  const char sep = host::PathSeparator();
  EXPECT_EQ(ReadFile(elsewhere.File(std::string("d") + sep + "new.txt")), "new");
  EXPECT_EQ(ReadFile(elsewhere.File("kept.txt")), "mine");
  EXPECT_FALSE(FileExists(Out("d")));
  // Only kept.txt already existed, so it is the only question, and the recorded events leave
  // "mine" in place; the two refusals arrive as problems, in archive order, each with its code and
  // stored name.
  EXPECT_EQ(events.asked, std::vector<std::string>{"kept.txt"});
  ASSERT_EQ(events.problems.size(), 2u);
  EXPECT_EQ(events.problems[0].code, archives::ProblemCode::kArjEncryptedMember);
  EXPECT_EQ(events.problems[0].member, "secret.txt");
  EXPECT_EQ(events.problems[1].code, archives::ProblemCode::kArjUnsafeName);
  EXPECT_EQ(events.problems[1].member, "../evil.txt");
  EXPECT_TRUE(Boxes().empty());
  EXPECT_TRUE(scripted::Current().replace_prompts.empty());
}

}  // namespace
