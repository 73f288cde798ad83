/*
 * Extracts built archives and a few fixtures with ExtractZipArchive and ExtractZipMember, then
 * checks what lands on disk. That covers the bytes, dates and modes of the files, the folders
 * made, and the boxes and replace prompts that the scripted host records. Each test sets fields of
 * options_ and queues replace answers on scripted::Current() before a run, then reads the recorded
 * prompts and boxes after it, with scripted::Reset called between runs. The cases cover
 * directories and the ./ entry, check-only runs, one member by name, replace answers, enciphered
 * and unsupported members, and Unix modes.
 */
#include <gtest/gtest.h>

#include <string>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "sha256.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::FileExists;
using testing_support::FixturePath;
using testing_support::LocalTime;
using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::WriteFile;
using zip_testing::BuildZip;
using zip_testing::CraftedMember;
using zip_testing::ZipTest;

// This caption and bar start every recorded error box.
constexpr const char* kCaption = "Brivana_ZIP error|";

// Returns -1 when the file cannot be stat'ed, so a missing file never equals an expected date.
std::int64_t ModifyTime(const std::string& path) {
  files::FileStatus status;
  return files::Stat(path, status) ? status.modify_time : -1;
}

class ZipExtractTest : public ZipTest {};

TEST_F(ZipExtractTest, StoredMembersComeOutByteForByteWithTheirDates) {
  const std::string big = RandomBytes(40000, 7);
  const std::string path = WriteArchive(
      "stored.zip", BuildZip({{"big.bin", big}, {"a b c.txt", "spaces\n"}, {"empty.txt", ""}}));
  EXPECT_EQ(ExtractAll(path), 0);
  EXPECT_EQ(ReadFile(OutPath("big.bin")), big);
  EXPECT_EQ(ReadFile(OutPath("a b c.txt")), "spaces\n");
  EXPECT_TRUE(FileExists(OutPath("empty.txt")));
  EXPECT_EQ(ReadFile(OutPath("empty.txt")), "");
  // This is the local date that both non-empty built members must carry once extracted.
  const std::int64_t dated = LocalTime(2003, 7, 14, 10, 30, 20);
  EXPECT_EQ(ModifyTime(OutPath("big.bin")), dated);
  EXPECT_EQ(ModifyTime(OutPath("a b c.txt")), dated);
  EXPECT_NE(ModifyTime(OutPath("empty.txt")), dated);  // an empty member keeps today's date
  EXPECT_TRUE(Boxes().empty());
}

// A ZIP made from "." holds a "./" entry: it names the destination, which is made when it is
// missing, and counts as nothing refused; the members beside it extract as any other.
TEST_F(ZipExtractTest, DotSlashEntryNamesTheDestination) {
  const std::string path = WriteArchive(
      "dot.zip", BuildZip({{"./", ""}, {"./sub/", ""}, {"./sub/a.txt", "a"}, {"b.txt", "b"}}));
  options_.destination = OutPath("missing");
  const archives::ExtractReport report =
      zip::ExtractZipArchive(path, options_, testing_support::Boxes());
  EXPECT_FALSE(report.Failed());
  EXPECT_EQ(report.refused, 0);
  // The leading ./ is dropped, so ./sub/a.txt lands in missing/sub beside b.txt.
  EXPECT_EQ(ReadFile(OutPath("missing/sub/a.txt")), "a");
  EXPECT_EQ(ReadFile(OutPath("missing/b.txt")), "b");
  EXPECT_TRUE(Boxes().empty());
  // Alone, it still makes the destination.
  const std::string alone = WriteArchive("alone.zip", BuildZip({{"./", ""}}));
  options_.destination = OutPath("other");
  EXPECT_FALSE(zip::ExtractZipArchive(alone, options_, testing_support::Boxes()).Failed());
  EXPECT_TRUE(files::IsDirectory(OutPath("other")));
  EXPECT_TRUE(Boxes().empty());
}

// A test decodes every member and compares its CRC-32 as an extraction does, and makes
// nothing: no file, no folder, not even the destination.
TEST_F(ZipExtractTest, ACheckFindsTheDamagedMemberAndWritesNothing) {
  std::string bytes = BuildZip({{"dir/", ""}, {"dir/sound.txt", "sound\n"},
                                {"damaged.txt", "hello world, hello world\n"}});
  const std::string sound = WriteArchive("sound.zip", bytes);
  bytes[bytes.find("hello world")] ^= 1;  // stored: the member's data itself
  const std::string damaged = WriteArchive("damaged.zip", bytes);
  options_.destination = OutPath("never");
  options_.check_only = true;
  options_.threads = 2;  // a check stays on the walk's thread
  // The sound archive is checked with no box, so the single box below comes from the flipped byte
  // alone.
  EXPECT_FALSE(zip::ExtractZipArchive(sound, options_, testing_support::Boxes()).Failed());
  EXPECT_TRUE(Boxes().empty());
  const archives::ExtractReport report =
      zip::ExtractZipArchive(damaged, options_, testing_support::Boxes());
  EXPECT_EQ(report.damaged, 1);
  EXPECT_EQ(report.refused, 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].find("damaged.txt"), std::string::npos) << Boxes()[0];
  // Not even the destination is made, for either archive.
  EXPECT_FALSE(FileExists(OutPath("never")));
}

TEST_F(ZipExtractTest, InfoZipStoredFixtureExtracts) {
  EXPECT_EQ(ExtractAll(FixturePath("zip/zip_stored.zip")), 0);
  // SHA-256 digests stand for the whole expected contents of the fixture's two members.
  EXPECT_EQ(testing_support::Sha256Hex(ReadFile(OutPath("stored20k.bin"))),
            "d7bebd3e0369164ceed80805732e53972186a75a2b2c66154c2e8104ca2aea9c");
  EXPECT_EQ(testing_support::Sha256Hex(ReadFile(OutPath("text40k.txt"))),
            "58466ba468882b6e5cb081b08397b25ba199adc6d27570df7e1a95e5dce26df0");
  EXPECT_EQ(ModifyTime(OutPath("text40k.txt")), LocalTime(2003, 7, 14, 10, 30, 20));
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipExtractTest, DirectoriesAreRecreatedOnlyWhenKept) {
  const std::string archive =
      BuildZip({{"dir/", ""}, {"dir/sub/", ""}, {"dir/sub/x.txt", "x"}, {"empty/dir/", ""}});
  const std::string path = WriteArchive("dirs.zip", archive);
  EXPECT_EQ(ExtractAll(path), 0);
  EXPECT_EQ(ReadFile(OutPath("dir/sub/x.txt")), "x");
  EXPECT_TRUE(files::IsDirectory(OutPath("empty/dir")));

  testing_support::TempDir flat;
  options_.destination = flat.path();
  // Without kept directories, every file lands directly in the destination and directory entries
  // make nothing, so only x.txt is there.
  options_.keep_directories = false;
  EXPECT_EQ(ExtractAll(path), 0);
  std::vector<std::string> names;
  ASSERT_TRUE(files::ListDirectory(flat.path(), names));
  EXPECT_EQ(names, std::vector<std::string>{"x.txt"});
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipExtractTest, DirectoryMemberAloneCreatesItsDirectories) {
  const std::string path = WriteArchive("d.zip", BuildZip({{"dir/sub/", ""}}));
  EXPECT_EQ(ExtractAll(path), 0);
  // Both levels of dir/sub/ are made, even though no file lies beneath them.
  EXPECT_TRUE(files::IsDirectory(OutPath("dir/sub")));
}

TEST_F(ZipExtractTest, OneMemberByItsExactName) {
  const std::string path = WriteArchive(
      "pick.zip", BuildZip({{"a.txt", "A"}, {"dir/b.txt", "B"}, {"DIR/B.TXT", "upper"}}));
  EXPECT_FALSE(
      zip::ExtractZipMember(path, "dir/b.txt", options_, testing_support::Boxes()).Failed());
  EXPECT_EQ(ReadFile(OutPath("dir/b.txt")), "B");
  EXPECT_FALSE(FileExists(OutPath("a.txt")));
  // DIR/B.TXT differs only in case. On a case-insensitive file system, extracting it would hit
  // dir/b.txt and raise a prompt.
  EXPECT_TRUE(scripted::Current().replace_prompts.empty());  // DIR/B.TXT was not wanted
  EXPECT_FALSE(zip::ExtractZipMember(path, "b.txt", options_, testing_support::Boxes())
                   .Failed());  // no member has that name
  EXPECT_FALSE(FileExists(OutPath("b.txt")));
}

TEST_F(ZipExtractTest, ReplaceAnswersAreSharedForOneRequest) {
  const std::string path =
      WriteArchive("r.zip", BuildZip({{"a", "new a"}, {"b", "new b"}, {"c", "new c"}}));
  struct Case {
    std::vector<host::ReplaceAnswer> answers;
    std::size_t prompts;
    const char* a;
    const char* b;
    const char* c;
  };
  using A = host::ReplaceAnswer;
  // Answers are taken in member order a, b, c. Yes and No apply to one file, All replaces that
  // file and every later one without asking, and None keeps them all. So {No, All} asks twice and
  // replaces b and c.
  const Case cases[] = {
      {{A::kYes, A::kNo, A::kYes}, 3, "new a", "old", "new c"},
      {{A::kNo, A::kAll}, 2, "old", "new b", "new c"},
      {{A::kYes, A::kNone}, 2, "new a", "old", "old"},
      {{A::kNone}, 1, "old", "old", "old"},
  };
  for (const Case& c : cases) {
    scripted::Reset();
    // Each case starts from three existing files that read old.
    for (const char* name : {"a", "b", "c"}) WriteFile(OutPath(name), "old");
    for (A answer : c.answers) scripted::Current().replace_answers.push_back(answer);
    EXPECT_EQ(ExtractAll(path), 0);
    EXPECT_EQ(scripted::Current().replace_prompts.size(), c.prompts);
    EXPECT_EQ(ReadFile(OutPath("a")), c.a);
    EXPECT_EQ(ReadFile(OutPath("b")), c.b);
    EXPECT_EQ(ReadFile(OutPath("c")), c.c);
  }
  // A later request asks again.
  scripted::Reset();
  scripted::Current().replace_answers = {A::kNo, A::kNo, A::kNo};
  EXPECT_EQ(ExtractAll(path), 0);
  // The None given in the last case does not carry over: a new extraction prompts for all three
  // files, in member order.
  EXPECT_EQ(scripted::Current().replace_prompts, (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(ZipExtractTest, EncipheredMembersAreRefusedWithTheirBox) {
  CraftedMember secret{"secret.txt", "xxxxxxxxxxxx"};
  // Flag bit 0 marks the member as enciphered. It is refused with the box below, while plain.txt
  // still extracts.
  secret.flags = 1;
  const std::string path = WriteArchive("c.zip", BuildZip({secret, {"plain.txt", "plain"}}));
  EXPECT_EQ(ExtractAll(path), 0);
  EXPECT_FALSE(FileExists(OutPath("secret.txt")));
  EXPECT_EQ(ReadFile(OutPath("plain.txt")), "plain");
  EXPECT_EQ(Boxes(),
            std::vector<std::string>{
                std::string(kCaption) +
                "secret.txt\nEncrypted ZIP file \n Brivana cannot decrypt \n  the ZIP type file \n "
                "if you don't know the ZIP key \n of this file use ZIPcrack \n\n Tip :\nCrypt "
                "your files with Brivana \nit's more secure !!\n"});
  scripted::Reset();
  EXPECT_EQ(ExtractAll(FixturePath("zip/zip_encrypted_zipcrypto.zip")), 0);
  // The fixture gives two boxes, and text40k.txt is not written.
  EXPECT_EQ(scripted::Current().boxes.size(), 2u);
  EXPECT_FALSE(FileExists(OutPath("text40k.txt")));
}

TEST_F(ZipExtractTest, UnsupportedMethodsLeaveAnEmptyFileAndSaySo) {
  CraftedMember tokenized{"t.bin", "tokens"};
  // Methods 7 and 9 are not decoded. Each such file is made empty and named in its own box, in
  // member order.
  tokenized.method = 7;
  tokenized.original = "original";
  CraftedMember deflate64{"d.bin", "deflate64"};
  deflate64.method = 9;
  deflate64.original = "original";
  const std::string path = WriteArchive("u.zip", BuildZip({tokenized, deflate64, {"ok", "ok"}}));
  EXPECT_EQ(ExtractAll(path), 0);
  EXPECT_EQ(ReadFile(OutPath("t.bin")), "");
  EXPECT_EQ(ReadFile(OutPath("d.bin")), "");
  EXPECT_EQ(ReadFile(OutPath("ok")), "ok");
  const std::string text = "\nThis compression method is not supported: the file is left empty.";
  EXPECT_EQ(Boxes(), (std::vector<std::string>{std::string(kCaption) + "t.bin" + text,
                                               std::string(kCaption) + "d.bin" + text}));
}

// Whatever the user would answer, a member that cannot be decoded leaves a file that is
// already there as it was: it is neither asked about nor opened.
TEST_F(ZipExtractTest, UnsupportedMethodsNeverEmptyAnExistingFile) {
  struct Case {
    const char* label;
    int method;
    std::vector<host::ReplaceAnswer> answers;
  };
  // Each case queues a different answer, or none, and no queued answer may be used.
  const Case cases[] = {
      {"bzip2, Yes ready", 12, {host::ReplaceAnswer::kYes}},
      {"LZMA, All ready", 14, {host::ReplaceAnswer::kAll}},
      {"Deflate64, no answer", 9, {}},
  };
  const std::string kept = "the user's own bytes";
  const std::string text =
      "\nThis compression method is not supported: the existing file is left as it was.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    scripted::Reset();
    CraftedMember member{"kept.txt", "coded bytes"};
    member.method = static_cast<std::uint16_t>(c.method);
    member.original = "decoded bytes";
    const std::string path = WriteArchive("m.zip", BuildZip({member, {"next.txt", "next"}}));
    WriteFile(OutPath("kept.txt"), kept);
    for (const host::ReplaceAnswer answer : c.answers)
      scripted::Current().replace_answers.push_back(answer);
    const archives::ExtractReport report =
        zip::ExtractZipArchive(path, options_, testing_support::Boxes());
    // The member counts as refused, and next.txt still extracts after it.
    EXPECT_EQ(report.refused, 1);
    EXPECT_EQ(ReadFile(OutPath("kept.txt")), kept);
    EXPECT_EQ(ReadFile(OutPath("next.txt")), "next");
    EXPECT_TRUE(scripted::Current().replace_prompts.empty());
    EXPECT_EQ(Boxes(), std::vector<std::string>{std::string(kCaption) + "kept.txt" + text});
    // Removed so the next case writes next.txt afresh instead of raising a replace prompt that
    // would use the queued answer.
    files::Remove(OutPath("next.txt"));
  }
}

std::uint32_t PermissionBits(const std::string& path) {
  files::FileStatus status;
  // Keeps the permission, setuid, setgid and sticky bits, and returns 0 when the file cannot be
  // stat'ed.
  return files::Stat(path, status) ? status.mode & 07777 : 0;
}

// A member made on Unix gets the mode it was stored with, masked by the creation mask as a
// new file's is; other systems' members, links and members found without a directory get a
// new file's mode. Windows keeps its attributes: such a file stays writable.
TEST_F(ZipExtractTest, MembersMadeOnUnixGetTheirStoredModes) {
  // The high byte of made-by names the host system, 3 for Unix and 0 for MS-DOS, and the low byte
  // is the version, 30 and 20 here.
  constexpr std::uint16_t kMadeOnUnix = (3 << 8) | 30;
  constexpr std::uint16_t kMadeOnMsDos = 20;
  struct Case {
    const char* name;
    std::uint16_t made_by;
    std::uint32_t external_attributes;
    std::uint32_t stored_mode;  // the mode the file should get before the mask; 0: none
  };
  // A Unix mode sits in the high 16 bits of the external attributes; 0100600, for example, is a
  // regular file with mode 0600. bare_bits has no file-type bits yet keeps its 0700, while the
  // symbolic link 0120777 gets a new file's mode.
  const Case cases[] = {
      {"private.txt", kMadeOnUnix, 0100600u << 16, 0600},
      {"script.sh", kMadeOnUnix, 0100755u << 16, 0755},
      {"readonly.txt", kMadeOnUnix, 0100444u << 16, 0444},
      {"bare_bits.txt", kMadeOnUnix, 0700u << 16, 0700},
      {"link", kMadeOnUnix, 0120777u << 16, 0},
      {"dos.txt", kMadeOnMsDos, 0x20, 0},
  };
  std::vector<CraftedMember> members;
  for (const Case& c : cases) {
    CraftedMember m{c.name, std::string("bytes of ") + c.name};
    m.made_by = c.made_by;
    m.external_attributes = c.external_attributes;
    members.push_back(m);
  }
  const std::string path = WriteArchive("modes.zip", BuildZip(members));
#ifndef _WIN32
  // The creation mask is read once, and every expected mode is masked by it.
  const std::uint32_t mask = files::CreationMask();
#endif
  // Two threads: the workers that decode new targets give them their modes too.
  for (const unsigned threads : {1u, 2u}) {
    SCOPED_TRACE(threads);
    testing_support::TempDir into;
    options_.destination = into.path();
    options_.threads = threads;
    // Round two replaces every file through All, so a replaced file must get its stored mode too.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "new files" : "replacing them");
      scripted::Reset();
      if (round == 1) scripted::Current().replace_answers.push_back(host::ReplaceAnswer::kAll);
      EXPECT_FALSE(zip::ExtractZipArchive(path, options_, testing_support::Boxes()).Failed());
      for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReadFile(into.File(c.name)), std::string("bytes of ") + c.name);
        const std::uint32_t mode = PermissionBits(into.File(c.name));
#ifdef _WIN32
        // On Windows only the owner-write bit is checked, even for readonly.txt.
        EXPECT_NE(mode & 0200, 0u);
#else
        // For example, with a creation mask of 022, script.sh expects 0755, while link and dos.txt
        // expect 0666 & ~022 = 0644.
        EXPECT_EQ(mode, (c.stored_mode != 0 ? c.stored_mode : 0666) & ~mask & 07777);
#endif
      }
    }
  }
  options_.threads = 1;
  // Without the directory, a local header does not say which system made the member.
  const std::string walked = WriteArchive("walked.zip", BuildZip(members, false));
  testing_support::TempDir other;
  options_.destination = other.path();
  scripted::Reset();
  zip::ExtractZipArchive(walked, options_, testing_support::Boxes());
#ifndef _WIN32
  // script.sh loses its 0755 here: without the directory, it gets 0666 under the mask.
  EXPECT_EQ(PermissionBits(other.File("script.sh")), 0666 & ~mask & 07777);
#endif
  EXPECT_EQ(ReadFile(other.File("script.sh")), "bytes of script.sh");
}

}  // namespace
