/*
 * Tests of tar::TarExtractAll and tar::TarExtractMember. Most tests go through the fixture:
 * Prepare builds an archive from Members, writes it and lists it, and ExtractAll and ExtractOne
 * extract inside "out" with HereWithSettings. That way settings changed through ArchiveSettings
 * and answers queued in scripted::Current() steer the run, and prompts and message boxes are
 * recorded there. Other tests pass ExtractOptions with their own destination and a RecordedEvents
 * sink, so questions and problems land in the events and no box is shown. Each test checks the
 * files written, or not written, against what was asked.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "archive_events.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "platform/files.h"
#include "platform/host.h"
#include "tar_test_support.h"

namespace {

using host::ReplaceAnswer;
using tar_test::Member;
using testing_support::FileExists;
using testing_support::ReadFile;

class TarExtract : public tar_test::TarTest {
 protected:
  // Writes the archive, lists it (as the explorer does first) and extracts it all into `out`.
  std::string Prepare(const std::vector<Member>& members) {
    const std::string archive = Path("a.tar");
    testing_support::WriteFile(archive, tar_test::BuildArchive(members));
    tar_test::ListLines(archive);
    return archive;
  }
  // Extracts inside "out", so every expected path below starts with out/ and anything outside it
  // shows a name that escaped.
  void ExtractAll(const std::string& archive) {
    InFolder("out", [&] {
      tar::TarExtractAll(testing_support::TestSession(), archive,
                         testing_support::HereWithSettings(), testing_support::Boxes());
    });
  }
  void ExtractOne(const std::string& archive, const std::string& name) {
    InFolder("out", [&] {
      tar::TarExtractMember(testing_support::TestSession(), archive, name,
                            testing_support::HereWithSettings(), testing_support::Boxes());
    });
  }
};

// With extract_keep_directories off, the folder parts of names are dropped. Both files land
// directly in out, and neither the '5' directory entry a/ nor b/ creates a folder.
TEST_F(TarExtract, WithoutDirectoriesEveryFileLandsInTheDestination) {
  testing_support::ArchiveSettings().extract_keep_directories = false;
  const std::string archive =
      Prepare({{"a/", "", '5'}, {"a/x.txt", "first"}, {"b/y.txt", "second"}});
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/x.txt")), "first");
  EXPECT_EQ(ReadFile(Path("out/y.txt")), "second");
  EXPECT_FALSE(FileExists(Path("out/a")));
  EXPECT_FALSE(FileExists(Path("out/b")));
}

// Answers are consumed one per prompt. In the first case a/x and a/y are new; b/x asks and Yes
// gives "b", b/y asks and No keeps "a", and c/x asks and Yes gives "c", which is 3 prompts. kAll
// and kNone are asked only once and then decide every later clash, so there is 1 prompt. The first
// prompt is always for x.txt, since b/x is the first clash.
TEST_F(TarExtract, ReplaceAnswersForOneRequest) {
  testing_support::ArchiveSettings().extract_keep_directories = false;
  struct Case {
    std::vector<ReplaceAnswer> answers;
    const char* x;  // what x.txt holds at the end
    const char* y;
    std::size_t prompts;
  };
  // Three members named x.txt (a, b, c) and two named y.txt (a, b), in the order
  // a/x a/y b/x b/y c/x: the first of each is new, the others meet an existing file.
  const Case cases[] = {
      {{ReplaceAnswer::kYes, ReplaceAnswer::kNo, ReplaceAnswer::kYes}, "c", "a", 3},
      {{ReplaceAnswer::kNo, ReplaceAnswer::kYes, ReplaceAnswer::kNo}, "a", "b", 3},
      {{ReplaceAnswer::kAll}, "c", "b", 1},
      {{ReplaceAnswer::kNone}, "a", "a", 1},
  };
  for (const Case& c : cases) {
    // Clears the queued answers and the recorded prompts left by the previous case, and removes
    // out so that a/x and a/y meet no file again.
    scripted::Reset();
    std::filesystem::remove_all(Path("out"));
    const std::string archive = Prepare({{"a/x.txt", "a"}, {"a/y.txt", "a"}, {"b/x.txt", "b"},
                                         {"b/y.txt", "b"}, {"c/x.txt", "c"}});
    scripted::Current().replace_answers.assign(c.answers.begin(), c.answers.end());
    ExtractAll(archive);
    EXPECT_EQ(ReadFile(Path("out/x.txt")), c.x);
    EXPECT_EQ(ReadFile(Path("out/y.txt")), c.y);
    ASSERT_EQ(scripted::Current().replace_prompts.size(), c.prompts);
    EXPECT_EQ(scripted::Current().replace_prompts[0], "x.txt");
  }
}

// kNone ends prompting for the rest of that ExtractAll, so c/x is not asked about. The next
// request asks again and takes the queued kYes, so x.txt becomes "b".
TEST_F(TarExtract, NoneHoldsForOneRequestOnly) {
  testing_support::ArchiveSettings().extract_keep_directories = false;
  const std::string archive = Prepare({{"a/x.txt", "a"}, {"b/x.txt", "b"}, {"c/x.txt", "c"}});
  scripted::Current().replace_answers = {ReplaceAnswer::kNone, ReplaceAnswer::kYes};
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/x.txt")), "a");
  EXPECT_EQ(scripted::Current().replace_prompts.size(), 1u);
  ExtractOne(archive, "b/x.txt");
  EXPECT_EQ(scripted::Current().replace_prompts.size(), 2u);
  EXPECT_EQ(ReadFile(Path("out/x.txt")), "b");
}

// With the default settings, a file's folders are created for it, and a '5' directory entry
// creates its folder even when no file lies below it.
TEST_F(TarExtract, WithDirectoriesThePathIsCreated) {
  const std::string archive = Prepare({{"a/b/c.txt", "abc"}, {"d/e/", "", '5'}});
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/a/b/c.txt")), "abc");
  EXPECT_TRUE(files::IsDirectory(Path("out/d/e")));
}

// "./" (an archive made from ".") names the destination: made when missing, never refused.
TEST_F(TarExtract, DotSlashEntryNamesTheDestination) {
  // "made" does not exist beforehand; the "./" entry must create it without any problem being
  // reported.
  const std::string archive = Prepare({{"./", "", '5'}});
  archives::ExtractOptions options;
  options.destination = Path("made");
  testing_support::RecordedEvents events;
  const archives::ExtractReport report =
      tar::TarExtractAll(testing_support::TestSession(), archive, options, events);
  EXPECT_FALSE(report.Failed());
  EXPECT_EQ(report.refused, 0);
  EXPECT_TRUE(files::IsDirectory(Path("made")));
  EXPECT_TRUE(events.problems.empty());
}

// Leading slashes, single or doubled, and a drive prefix are stripped, so each file lands below
// out. These are not refusals, so no box appears.
TEST_F(TarExtract, LeadingSlashesAndDrivePrefixStayBelowTheDestination) {
  const std::string archive =
      Prepare({{"/etc/x.txt", "etc"}, {"//twice.txt", "2"}, {"C:/docs/y.txt", "drive"}});
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/etc/x.txt")), "etc");
  EXPECT_EQ(ReadFile(Path("out/twice.txt")), "2");
  EXPECT_EQ(ReadFile(Path("out/docs/y.txt")), "drive");
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

#ifndef _WIN32
// With drive information kept, "C:" stays a component; on Linux that is a folder named "C:".
TEST_F(TarExtract, DriveKeptWhenAsked) {
  // save_drive_info keeps "C:" as an ordinary path component instead of stripping it.
  testing_support::ArchiveSettings().save_drive_info = true;
  const std::string archive = Prepare({{"C:/docs/y.txt", "drive"}, {"/etc/x.txt", "etc"}});
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/C:/docs/y.txt")), "drive");
  // A leading '/' is never honoured: nothing is written outside the destination.
  EXPECT_EQ(ReadFile(Path("out/etc/x.txt")), "etc");
}
#endif

// Three members are refused: both names containing ".." and the hard link whose target climbs out;
// good.txt is still extracted. The third box names the link's target, not link.txt.
TEST_F(TarExtract, ParentComponentsAreRefusedWithAMessage) {
  const std::string archive = Prepare({{"../evil.txt", "evil"},
                                       {"sub/../../evil2.txt", "evil"},
                                       {"good.txt", "good"},
                                       {"link.txt", "", '1', "../../etc/passwd"}});
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/good.txt")), "good");
  EXPECT_FALSE(FileExists(Path("evil.txt")));
  EXPECT_FALSE(FileExists(Path("evil2.txt")));
  EXPECT_FALSE(FileExists(Path("out/link.txt")));
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_EQ(boxes[0].caption, "Brivana_TAR error");
  EXPECT_EQ(boxes[0].text,
            "Unsafe name in the archive, member not extracted : \n../evil.txt \n"
            "the name climbs out of the destination (\"..\") \n");
  EXPECT_EQ(boxes[2].text,
            "Unsafe name in the archive, member not extracted : \n../../etc/passwd \n"
            "the name climbs out of the destination (\"..\") \n");
}

// Extraction runs in deep/out, so the checks look one and two levels above the destination. The
// absolute name is stripped and lands under out/tmp instead of being refused, which is why only
// two boxes appear for three fixtures.
TEST_F(TarExtract, TraversalFixturesWriteNothingOutside) {
  for (const char* fixture : {"tar_traversal_dotdot.tar", "tar_traversal_nested.tar",
                              "tar_traversal_absolute.tar"}) {
    const std::string archive = CopyFixture(fixture);
    tar_test::ListLines(archive);
    InFolder("deep/out", [&] {
      tar::TarExtractAll(testing_support::TestSession(), archive,
                         testing_support::HereWithSettings(), testing_support::Boxes());
    });
  }
  EXPECT_FALSE(FileExists(Path("deep/evil.txt")));
  EXPECT_FALSE(FileExists(Path("evil_nested.txt")));
  EXPECT_TRUE(FileExists(Path("deep/out/tmp/evil_absolute.txt")));
  EXPECT_EQ(scripted::Current().boxes.size(), 2u);
}

// Only names equal to a/b/c.txt as a whole match, not a/b/c.txt2 or the bare c.txt. The second
// match meets the first one's file, and the queued kYes lets "again" replace it.
TEST_F(TarExtract, SingleMemberByItsFullName) {
  const std::string archive = Prepare({{"a/b/c.txt", "one"}, {"a/b/c.txt2", "two"},
                                       {"c.txt", "three"}, {"a/b/c.txt", "again"}});
  scripted::Current().replace_answers = {ReplaceAnswer::kYes};
  ExtractOne(archive, "a/b/c.txt");
  EXPECT_EQ(ReadFile(Path("out/a/b/c.txt")), "again");
  EXPECT_FALSE(FileExists(Path("out/a/b/c.txt2")));
  EXPECT_FALSE(FileExists(Path("out/c.txt")));
}

// Mode 0444 has no owner write bit, so the extracted file gets the read-only attribute.
TEST_F(TarExtract, MemberWithoutOwnerWriteIsReadOnly) {
  Member m{"ro.txt", "locked"};
  m.mode = 0444;
  const std::string archive = Prepare({m});
  ExtractAll(archive);
  EXPECT_NE(host::ReadAttributes(Path("out/ro.txt")) & host::kAttrReadOnly, 0u);
  // If the file still opens for writing, the process ignores read-only files, so the skip below
  // cannot be observed and the test stops here.
  const int probe = files::OpenReadWrite(Path("out/ro.txt"));
  if (probe >= 0) {
    files::Close(probe);
    return;  // the superuser writes to read-only files: the rest cannot show here
  }
  // A later extraction cannot open it: the member is skipped without a message.
  scripted::Current().replace_answers = {ReplaceAnswer::kYes};
  // The archive is rebuilt and listed again, so the session describes the new archive before it is
  // extracted.
  testing_support::WriteFile(archive, tar_test::BuildArchive({{"ro.txt", "changed"}}));
  tar_test::ListLines(archive);
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/ro.txt")), "locked");
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// A '1' hard link becomes an independent copy of a target extracted earlier, with a link count of
// 1. A link whose target is not in the archive is skipped without a message.
TEST_F(TarExtract, HardLinksBecomeCopies) {
  const std::string archive = Prepare({{"target.txt", "shared"},
                                       {"copy.txt", "", '1', "target.txt"},
                                       {"orphan.txt", "", '1', "missing.txt"}});
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/copy.txt")), "shared");
  files::FileStatus status;
  ASSERT_TRUE(files::Stat(Path("out/copy.txt"), status));
  EXPECT_EQ(status.link_count, 1u);
  EXPECT_FALSE(FileExists(Path("out/orphan.txt")));
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// A '2' symbolic link is written as an empty regular file, not as a link.
TEST_F(TarExtract, SymbolicLinkBecomesAnEmptyFile) {
  const std::string archive = Prepare({{"link", "", '2', "target"}});
  ExtractAll(archive);
  files::FileStatus status;
  ASSERT_TRUE(files::Stat(Path("out/link"), status));
  EXPECT_TRUE(status.is_regular);
  EXPECT_EQ(status.size, 0);
}

// good.tar is never listed, so the session still carries archive_invalid from the garbage fixture,
// and both calls extract nothing even though good.tar itself is sound.
TEST_F(TarExtract, InvalidArchiveExtractsNothingAndSaysNothing) {
  const std::string archive = CopyFixture("tar_garbage_first_block.tar");
  tar_test::ListLines(archive);
  ASSERT_TRUE(testing_support::TestSession().archive_invalid);
  scripted::Reset();
  const std::string good = Path("good.tar");
  testing_support::WriteFile(good, tar_test::BuildArchive({{"x.txt", "x"}}));
  InFolder("out", [&] {
    tar::TarExtractAll(
        testing_support::TestSession(), good, testing_support::HereWithSettings(),
        testing_support::Boxes());  // the flag describes the archive shown: nothing happens
    tar::TarExtractMember(testing_support::TestSession(), good, "x.txt",
                          testing_support::HereWithSettings(), testing_support::Boxes());
  });
  EXPECT_FALSE(FileExists(Path("out/x.txt")));
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

TEST_F(TarExtract, ModificationTimeIsTheMembers) {
  Member m{"may.txt", "spring"};
  m.mtime = 925560000;  // 1 May 1999 12:00 UTC
  // The file's modification time is set from the member header's mtime, not left at the time of
  // extraction.
  ExtractAll(Prepare({m}));
  EXPECT_EQ(tar_test::ModifyTime(Path("out/may.txt")), 925560000);
}

// The listing shows a box about the cut archive; the queued yes answers it so the listing
// completes without marking the archive invalid. Extraction then writes what data exists:
// hello.txt in full and 18944 bytes of text40k.txt, with exactly one box.
TEST_F(TarExtract, DataCutOffKeepsWhatWasThere) {
  const std::string archive = CopyFixture("tar_truncated_in_data.tar");
  scripted::Current().box_answers.push_back(host::kAnswerYes);
  tar_test::ListLines(archive);
  ASSERT_FALSE(testing_support::TestSession().archive_invalid);
  scripted::Reset();
  ExtractAll(archive);
  EXPECT_EQ(ReadFile(Path("out/hello.txt")).size(), 13u);
  EXPECT_EQ(ReadFile(Path("out/text40k.txt")).size(), 18944u);
  ASSERT_EQ(scripted::Current().boxes.size(), 1u);
  EXPECT_EQ(scripted::Current().boxes[0].text, " BAD EOF on archive  \n \n \n");
}

// A test reads every member's data as an extraction does and makes nothing: no file, no
// folder, not even the destination; a member cut by the archive's end is damaged.
TEST_F(TarExtract, ACheckReadsEveryMemberAndWritesNothing) {
  archives::ExtractOptions options;
  options.destination = Path("never");
  options.check_only = true;
  const std::string sound =
      Prepare({{"d/", "", '5'}, {"d/a.txt", "a"}, {"../up.txt", "up"}, {"b.txt", "b"}});
  const archives::ExtractReport report =
      tar::TarExtractAll(testing_support::TestSession(), sound, options, testing_support::Boxes());
  EXPECT_FALSE(report.Failed());
  EXPECT_TRUE(scripted::Current().boxes.empty());
  EXPECT_FALSE(FileExists(Path("never")));
  EXPECT_FALSE(FileExists(Path("up.txt")));

  // The second half uses its own Session and EntryList, listing the cut fixture into them, so the
  // shared test session's state plays no part. The member cut off by the end counts as damaged,
  // and still nothing is created.
  const std::string cut = CopyFixture("tar_truncated_in_data.tar");
  scripted::Current().box_answers.push_back(host::kAnswerYes);
  archives::Session session;
  archives::EntryList entries;
  tar::TarListArchive(session, cut, entries, testing_support::Boxes());
  scripted::Reset();
  const archives::ExtractReport damaged =
      tar::TarExtractAll(session, cut, options, testing_support::Boxes());
  EXPECT_EQ(damaged.damaged, 1);
  EXPECT_FALSE(FileExists(Path("never")));
}

// A listing leaves listing_level at 1, ExtractAll raises it to 2, and extracting a single member
// leaves it at 2.
TEST_F(TarExtract, ExtractAllRaisesTheListingLevel) {
  const std::string archive = Prepare({{"x.txt", "x"}});
  EXPECT_EQ(testing_support::TestSession().listing_level, 1);
  ExtractAll(archive);
  EXPECT_EQ(testing_support::TestSession().listing_level, 2);
  ExtractOne(archive, "x.txt");
  EXPECT_EQ(testing_support::TestSession().listing_level, 2);
}

#ifdef _WIN32
// Device names and the characters Windows forbids never reach the file system as such.
TEST_F(TarExtract, WindowsDeviceNamesAndForbiddenCharactersAreNeutralised) {
  // A device name gets a '_' prefix, and ':' and '?' are each replaced by '_'.
  ExtractAll(Prepare({{"con.txt", "device"}, {"ab:c.txt", "stream"}, {"q?.txt", "mark"}}));
  EXPECT_EQ(ReadFile(Path("out/_con.txt")), "device");
  EXPECT_EQ(ReadFile(Path("out/ab_c.txt")), "stream");
  EXPECT_EQ(ReadFile(Path("out/q_.txt")), "mark");
}
#endif

// The destination is the call's, not the current directory; questions and reports go to the
// operation's events, and no box is shown.
TEST_F(TarExtract, IntoTheGivenDestinationWithItsOwnEvents) {
  // The run reports Failed() because of the refused ../evil.txt. The current directory is
  // unchanged, the existing kept.txt is asked about through events.asked and keeps "mine", and the
  // refusal arrives as one kTarUnsafeName problem with kParentComponent.
  const std::string archive =
      Prepare({{"d/new.txt", "new"}, {"kept.txt", "archived"}, {"../evil.txt", "evil"}});
  files::MakeDirectory(Path("dest"));
  testing_support::WriteFile(Path("dest/kept.txt"), "mine");
  const std::string here = files::CurrentDirectory();
  archives::ExtractOptions options;
  options.destination = Path("dest");
  testing_support::RecordedEvents events;
  EXPECT_TRUE(
      tar::TarExtractAll(testing_support::TestSession(), archive, options, events).Failed());
  EXPECT_EQ(files::CurrentDirectory(), here);
  EXPECT_EQ(ReadFile(Path("dest/d/new.txt")), "new");
  EXPECT_EQ(ReadFile(Path("dest/kept.txt")), "mine");
  EXPECT_FALSE(FileExists(Path("evil.txt")));
  EXPECT_EQ(events.asked, std::vector<std::string>{"kept.txt"});
  ASSERT_EQ(events.problems.size(), 1u);
  EXPECT_EQ(events.problems[0].code, archives::ProblemCode::kTarUnsafeName);
  EXPECT_EQ(events.problems[0].member, "../evil.txt");
  EXPECT_EQ(events.problems[0].refusal, safe_name::Refusal::kParentComponent);
  EXPECT_TRUE(scripted::Current().boxes.empty());
  EXPECT_TRUE(scripted::Current().replace_prompts.empty());
}

}  // namespace
