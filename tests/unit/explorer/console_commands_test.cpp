// `brivana -l` and `brivana -x` go through the explorer's model for every archive kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "arj_crafted.h"
#include "common/settings.h"
#include "crafted_zip.h"
#include "explorer/explorer_console.h"
#include "explorer_fixture.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "shell/console_commands.h"
#include "shell/console_options.h"
#include "test_files.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFile;
using testing_support::WriteFile;

// Fixture for the console commands: each test runs them in-process on files in its scratch folder
// and compares what they print, captured in out_, with exact text.
class ListExtractTest : public explorer_test::ExplorerTest {
 protected:
  // As the console program runs its command line: 2 for a line it cannot take.
  int Run(const std::vector<std::string>& args) {
    // Cleared on every call, since tests run several commands in a row and each check must see
    // only the latest command's output.
    out_.str("");
    shell::ConsoleOptions options;
    std::string error;
    // A line the parser rejects never reaches RunConsoleCommand, so nothing is printed to out_ and
    // the parser's message is dropped.
    if (!shell::ParseConsoleOptions(args, options, error)) return 2;
    // Each run starts from fresh start settings, so nothing one command changes carries into the
    // next; the result is the exit status the tests compare.
    return shell::RunConsoleCommand(options, common::StartSettings(), out_);
  }
  // Path of name inside the scratch subfolder directory, joined with the host's separator so it
  // matches where extraction writes.
  std::string Sub(const std::string& directory, const std::string& name) const {
    return Path(directory) + host::PathSeparator() + name;
  }
  std::ostringstream out_;
};

// A TAR, an ARJ, and the same ARJ behind an executable-style prefix, which must list exactly like
// the plain one.
TEST_F(ListExtractTest, ListPrintsTheLinesAndTheTotalsForEveryKind) {
  struct Case {
    std::string archive;
    std::string expected;
  };
  const std::string tar = WriteTar("t.tar", {{"docs/a.txt", "alpha"}, {"b.txt", "beta"}});
  const std::string arj_sfx = Path("sfx.exe");
  // An MZ mark and 3000 filler bytes, so the ARJ data starts 3002 bytes in and has to be found
  // past the prefix.
  WriteFile(arj_sfx,
            "MZ" + std::string(3000, 'M') + ReadFile(FixturePath("arj/dated_2004_02_29.arj")));
  // TAR rows carry one size column; ARJ rows carry original and compressed sizes plus the method.
  // A 5-byte member still shows 1 Kb because sizes are rounded up to whole Kb, and the total row
  // ends with a blank.
  const Case cases[] = {
      {tar,
       "       5     1 Kb 14/11/23 22:13 docs/a.txt\n"
       "       4     1 Kb 14/11/23 22:13 b.txt\n"
       "total :   2 Files        1 Kb \n"},
      {FixturePath("arj/dated_2004_02_29.arj"),
       "      13      13     1 Kb     1 Kb 29/02/04 12:00 stored leap.txt\n"
       "total :   1 Files        1 Kb       1 Kb compress.\n"},
      {arj_sfx,
       "      13      13     1 Kb     1 Kb 29/02/04 12:00 stored leap.txt\n"
       "total :   1 Files        1 Kb       1 Kb compress.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.archive);
    EXPECT_EQ(Run({"-l", c.archive}), 0);
    EXPECT_EQ(out_.str(), c.expected);
  }
  // A readable archive is listed through out_ only, with no message box.
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// Members too big for their columns: each number widens its column with a blank before it.
// The archive is sparse: its members' bytes are never written.
TEST_F(ListExtractTest, ListWidensTheColumnsOfBigMembers) {
  struct Member {
    const char* name;
    std::uint64_t size;
    const char* line;
  };
  // The Kb column is the byte size divided by 1024 and rounded up: 99999999 / 1024 = 97656.25
  // gives 97657, 123456789 gives 120564, and 5 << 30 = 5368709120 gives exactly 5242880.
  const Member members[] = {
      {"fits.bin", 99999999, "99999999 97657 Kb 14/11/23 22:13 fits.bin"},
      {"wide.bin", 123456789, "123456789 120564 Kb 14/11/23 22:13 wide.bin"},
      {"huge.bin", 5ull << 30, "5368709120 5242880 Kb 14/11/23 22:13 huge.bin"},
  };
  const std::string archive = Path("big.tar");
  std::string expected;
  {
    std::ofstream out(archive, std::ios::binary);
    std::uint64_t offset = 0;
    for (const Member& m : members) {
      // Seeking past the end leaves a gap, so only the headers are written and the file stays
      // sparse.
      out.seekp(static_cast<std::streamoff>(offset));
      out << explorer_test::TarHeader(m.name, m.size);
      // Each member takes its 512-byte header plus its data rounded up to whole blocks. For
      // 99999999 bytes that is 195313 blocks, so the next header starts at 512 + 100000256 =
      // 100000768.
      offset += 512 + (m.size + 511) / 512 * 512;
      expected += std::string(m.line) + "\n";
    }
    // The two zero blocks that end the archive.
    out.seekp(static_cast<std::streamoff>(offset + 1023));
    out.put('\0');
    ASSERT_TRUE(out.good());
  }
  // The total's Kb matches the summed bytes, 5592165908 / 1024 rounded up to 5461100. That is one
  // less than adding the rows' 97657 + 120564 + 5242880.
  expected += "total :   3 Files  5461100 Kb \n";
  EXPECT_EQ(Run({"-l", archive}), 0);
  EXPECT_EQ(out_.str(), expected);
  EXPECT_TRUE(scripted::Current().boxes.empty());
}

// A compressed file that holds no archive: the table of its sizes, its saving over the whole
// file and the name a restore gives it (the stored one); nothing is left behind.
TEST_F(ListExtractTest, ACompressedFileThatHoldsNoArchiveGetsTheTable) {
  const std::string text(20000, 'a');
  WriteFile(Path("notes.txt"), text);
  // Gzipped compresses notes.txt, deletes it and renames the result, so the folder ends with
  // renamed.gz alone while the listing's last column still gives the original path.
  const std::string compressed = Gzipped(Path("notes.txt"), "renamed.gz");
  const std::uint64_t size = ReadFile(compressed).size();
  EXPECT_EQ(Run({"-l", compressed}), 0);
  // The expected row is built with the output's widths: two 19-wide sizes and the saving in
  // percent with one decimal. For example, 100 compressed bytes would give (20000 - 100) / 20000 =
  // 99.5%.
  std::array<char, 128> row{};
  std::snprintf(row.data(), row.size(), "%19llu %19llu %5.1f%% ",
                static_cast<unsigned long long>(size), 20000ULL,
                100.0 * (20000.0 - static_cast<double>(size)) / 20000.0);
  EXPECT_EQ(out_.str(), std::string("         compressed        uncompressed  ratio "
                                    "uncompressed_name\n") +
                            row.data() + Path("notes.txt") + "\n");
  // Listing leaves no decompressed copy in the temporary folder.
  EXPECT_TRUE(TempNames().empty());
  std::vector<std::string> names;
  files::ListDirectory(dir_.path(), names);
  // Only the renamed archive remains; no restored notes.txt appears beside it.
  EXPECT_EQ(names, std::vector<std::string>{"renamed.gz"});

  // Two members: both counted.
  WriteFile(Path("twice.gz"), ReadFile(compressed) + ReadFile(compressed));
  EXPECT_EQ(Run({"-l", Path("twice.gz")}), 0);
  EXPECT_NE(out_.str().find(" 40000 "), std::string::npos) << out_.str();
  // Damaged: said, and exit 1.
  std::string damaged = ReadFile(compressed);
  // Dropping the last 6 bytes cuts into the 8-byte gzip trailer of CRC and length, so the data
  // cannot be verified.
  damaged.resize(damaged.size() - 6);
  WriteFile(Path("cut.gz"), damaged);
  EXPECT_EQ(Run({"-l", Path("cut.gz")}), 1);
}

TEST_F(ListExtractTest, CompressedTarIsListedAndItsCopyRemoved) {
  // A compressed TAR named backup.dat: the name gives no hint, so the TAR must be recognised
  // inside the decompressed data.
  const std::string archive = Gzipped(WriteTar("in.tar", {{"a.txt", "alpha"}}), "backup.dat");
  EXPECT_EQ(Run({"-l", archive}), 0);
  EXPECT_NE(out_.str().find(" a.txt\n"), std::string::npos) << out_.str();
  // The decompressed copy of the TAR is removed once the listing is done.
  EXPECT_TRUE(TempNames().empty());
  std::vector<std::string> names;
  files::ListDirectory(dir_.path(), names);
  EXPECT_EQ(names, std::vector<std::string>{"backup.dat"});
}

TEST_F(ListExtractTest, ExtractCreatesTheDestinationAndKeepsDirectories) {
  const std::string tar = WriteTar("t.tar", {{"docs/a.txt", "alpha"}, {"b.txt", "beta"}});
  const std::string here = files::CurrentDirectory();
  // Neither new nor new/deeper exists yet; -C must create both levels.
  const std::string destination = Sub("new", "deeper");
  EXPECT_EQ(Run({"-x", tar, "-C", destination}), 0);
  EXPECT_EQ(ReadFile(destination + host::PathSeparator() + "docs" + host::PathSeparator() +
                     "a.txt"),
            "alpha");
  EXPECT_EQ(ReadFile(destination + host::PathSeparator() + "b.txt"), "beta");
  // Extraction must not leave the process inside the destination folder.
  EXPECT_EQ(files::CurrentDirectory(), here);
}

TEST_F(ListExtractTest, ExtractNamedMembersOfEveryKind) {
  const std::string tar = WriteTar("t.tar", {{"docs/a.txt", "alpha"}, {"b.txt", "beta"}});
  // Naming docs/a.txt extracts it with its folder and leaves b.txt out.
  EXPECT_EQ(Run({"-x", tar, "-C", Path("t"), "docs/a.txt"}), 0);
  EXPECT_EQ(ReadFile(Sub("t", "docs") + host::PathSeparator() + "a.txt"), "alpha");
  EXPECT_FALSE(files::Exists(Sub("t", "b.txt")));

  EXPECT_EQ(Run({"-x", FixturePath("arj/dated_2004_02_29.arj"), "-C", Path("a"), "leap.txt"}), 0);
  EXPECT_EQ(ReadFile(Sub("a", "leap.txt")), "hello, world\n");

  // For this self-extracting ZIP fixture, the test only checks that something is extracted; member
  // names are not compared.
  const std::string zip = FixturePath("zip/libarchive_test_read_format_zip_sfx.exe");
  EXPECT_EQ(Run({"-x", zip, "-C", Path("z")}), 0);
  std::vector<std::string> extracted;
  files::ListDirectory(Path("z"), extracted);
  EXPECT_FALSE(extracted.empty());

  // A member that is not there fails, after the others.
  EXPECT_EQ(Run({"-x", tar, "-C", Path("m"), "nothere.txt", "b.txt"}), 1);
  EXPECT_EQ(ReadFile(Sub("m", "b.txt")), "beta");
}

// One tree in each kind of archive: a folder with a subfolder, and names that only begin
// like it.
struct FolderArchive {
  // Label used in failure traces.
  const char* kind;
  // File name created in the scratch folder.
  std::string file;
  std::string bytes;
};

std::vector<FolderArchive> FolderArchives() {
  // dir.txt and dirt/c.txt share the prefix dir but lie outside the folder, so a match on the bare
  // prefix would take them in.
  const std::vector<std::pair<std::string, std::string>> files = {
      {"dir/a.txt", "alpha"}, {"dir/sub/b.txt", "beta"}, {"dir.txt", "not"}, {"dirt/c.txt", "no"}};
  std::vector<std::pair<std::string, std::string>> with_folder = files;
  // TAR and ZIP get an explicit dir/ entry ahead of the files. ARJ gets files only, so its folders
  // exist only through member paths, yet all three must extract the same tree.
  with_folder.insert(with_folder.begin(), {"dir/", ""});
  std::vector<zip_testing::CraftedMember> zip_members;
  std::vector<arj_test::CraftedMember> arj_members;
  for (const auto& [name, data] : with_folder) zip_members.push_back({name, data});
  for (const auto& [name, data] : files) {
    arj_test::CraftedMember member;
    member.name = name;
    member.data = data;
    arj_members.push_back(member);
  }
  return {{"tar", "f.tar", explorer_test::TarBytes(with_folder)},
          {"zip", "f.zip", zip_testing::BuildZip(zip_members)},
          {"arj", "f.arj", arj_test::CraftArchive(arj_members)}};
}

// A member name that names a folder ("dir" or "dir/") extracts the folder's whole subtree, as
// GNU tar does, in one walk; a name that only begins like a folder names nothing.
TEST_F(ListExtractTest, AFolderNamedExtractsItsSubtree) {
  // Everything under dir, with folders marked by a trailing slash as ListTree reports them.
  const std::vector<std::string> whole = {"dir/", "dir/a.txt", "dir/sub/", "dir/sub/b.txt"};
  struct Case {
    std::vector<std::string> members;
    int status;
    std::vector<std::string> tree;  // what lands in the destination
  };
  // dir// still names the folder, and dir.txt is matched only whole. di and dir/su only begin like
  // members, so they fail with 1 and create nothing.
  const Case cases[] = {
      {{"dir"}, 0, whole},
      {{"dir/"}, 0, whole},
      {{"dir/sub"}, 0, {"dir/", "dir/sub/", "dir/sub/b.txt"}},
      {{"dir.txt", "dir//"}, 0, {"dir.txt", "dir/", "dir/a.txt", "dir/sub/", "dir/sub/b.txt"}},
      {{"di"}, 1, {}},
      {{"dir/su"}, 1, {}},
  };
  int n = 0;
  for (const FolderArchive& archive : FolderArchives()) {
    WriteFile(Path(archive.file), archive.bytes);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(archive.kind) + " " + c.members.front());
      scripted::Reset();
      // n runs over every archive and case, giving each run its own folder; f0 is the TAR's dir
      // case, read back at the end.
      const std::string out = Path("f" + std::to_string(n++));
      std::vector<std::string> args = {"-x", Path(archive.file), "-C", out};
      args.insert(args.end(), c.members.begin(), c.members.end());
      EXPECT_EQ(Run(args), c.status);
      std::vector<std::string> expected = c.tree;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(testing_support::ListTree(out), expected);
      EXPECT_TRUE(scripted::Current().boxes.empty());
    }
  }
  EXPECT_EQ(ReadFile(Path("f0") + host::PathSeparator() + "dir" + host::PathSeparator() + "sub" +
                     host::PathSeparator() + "b.txt"),
            "beta");
}

// A member that is refused or found damaged fails the extraction, whole or by name, with the
// same boxes as ever; the sound member beside it is still extracted.
TEST_F(ListExtractTest, RefusedOrDamagedMembersFailTheExtraction) {
  struct Case {
    std::string label;
    std::string archive;  // a file name of the scratch folder
    std::string bytes;
    std::string member;   // the member in question, also extracted alone
    int alone_status;     // what extracting it alone gives
    std::string caption;  // of its box; empty: the format shows none
    std::string text;     // how the box's text begins after the member's line
  };
  // Beside each refused or damaged member, sound.txt must still come out in full.
  const std::string sound = "sound.txt";
  auto zip = [&](zip_testing::CraftedMember member) {
    return zip_testing::BuildZip({std::move(member), {sound, "sound"}});
  };
  auto arj = [&](arj_test::CraftedMember member) {
    arj_test::CraftedMember sound_member;
    sound_member.name = sound;
    sound_member.data = "sound";
    return arj_test::CraftArchive({std::move(member), sound_member});
  };
  auto arj_member = [](const std::string& name, const std::string& data) {
    arj_test::CraftedMember member;
    member.name = name;
    member.data = data;
    return member;
  };
  // A TAR member whose header block is damaged: nothing can say what it was.
  std::string damaged_tar = explorer_test::TarBytes(
      {{"first.txt", "first"}, {"lost.txt", "lost data"}, {sound, "sound"}});
  // Flips a bit in the first name byte of the second header. That header sits at block 2, after
  // first.txt's header and its one data block, so its checksum no longer matches. The case's named
  // member is then sound.txt, which extracts alone with 0.
  damaged_tar[2 * 512] ^= 0x01;

  arj_test::CraftedMember arj_damaged = arj_member("bad.txt", "payload");
  // A stored CRC that differs from the data's, so the case expects a CRC error after extraction.
  arj_damaged.file_crc = 0x12345678;
  arj_test::CraftedMember arj_garbled = arj_member("secret.txt", "xxxx");
  arj_garbled.flags = 0x01;
  arj_test::CraftedMember arj_method5 = arj_member("method5.bin", "data");
  arj_method5.method = 5;

  // An empty caption means the run must raise no box at all; the ARJ captions end with a blank.
  const Case cases[] = {
      {"tar damaged", "d.tar", damaged_tar, sound, 0, "", ""},
      {"tar unsafe", "u.tar", explorer_test::TarBytes({{"../evil.txt", "evil"}, {sound, "sound"}}),
       "../evil.txt", 1, "Brivana_TAR error", "Unsafe name in the archive, member not extracted :"},
      {"zip damaged", "d.zip", zip({"bad.txt", "hellp world", 0, 0, "hello world"}), "bad.txt", 1,
       "Brivana_ZIP error", "bad.txt\nCRC error: this file is damaged in the archive."},
      {"zip enciphered", "e.zip", zip({"secret.txt", "xxxx", 0, 0x01}), "secret.txt", 1,
       "Brivana_ZIP error", "secret.txt\nEncrypted ZIP file \n"},
      {"zip unsafe", "u.zip", zip({"../evil.txt", "evil"}), "../evil.txt", 1, "Brivana_ZIP error",
       "../evil.txt\nThis name is refused, the file is not extracted: "},
      {"zip unsupported", "m.zip", zip({"method9.bin", "data", 9}), "method9.bin", 1,
       "Brivana_ZIP error", "method9.bin\nThis compression method is not supported"},
      {"arj damaged", "d.arj", arj(arj_damaged), "bad.txt", 1, "Brivana_ARJ error ",
       "CRC error! The extracted file is damaged \nbad.txt"},
      {"arj garbled", "e.arj", arj(arj_garbled), "secret.txt", 1, "Brivana_ARJ error ",
       "secret.txt\nEncrypted ARJ file \n"},
      {"arj unsafe", "u.arj", arj(arj_member("../evil.txt", "evil")), "../evil.txt", 1,
       "Brivana_ARJ error ", "Member not extracted: "},
      {"arj unsupported", "m.arj", arj(arj_method5), "method5.bin", 1, "", ""},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string archive = Path(c.archive);
    WriteFile(archive, c.bytes);
    const std::string all = Path("all" + std::to_string(n));
    const std::string alone = Path("alone" + std::to_string(n++));

    scripted::Reset();
    // Extracting the whole archive: always status 1 here, with sound.txt written and at most one
    // box about the bad member.
    EXPECT_EQ(Run({"-x", archive, "-C", all}), 1);
    EXPECT_EQ(ReadFile(all + host::PathSeparator() + sound), "sound");
    const auto& boxes = scripted::Current().boxes;
    if (c.caption.empty()) {
      EXPECT_TRUE(boxes.empty());
    } else {
      ASSERT_EQ(boxes.size(), 1u);
      EXPECT_EQ(boxes[0].caption, c.caption);
      // The box text must begin with the expected words, not merely contain them.
      EXPECT_EQ(boxes[0].text.find(c.text), 0u) << boxes[0].text;
    }

    scripted::Reset();
    // Extracting the member alone gives the case's status and the same number of boxes as the
    // whole run.
    EXPECT_EQ(Run({"-x", archive, "-C", alone, c.member}), c.alone_status);
    EXPECT_EQ(scripted::Current().boxes.size(), c.caption.empty() ? 0u : 1u);
  }
}

TEST_F(ListExtractTest, FailuresAndBadUsage) {
  WriteFile(Path("notes.txt"), "just text");
  // Plain text is not an archive: exit 1.
  EXPECT_EQ(Run({"-l", Path("notes.txt")}), 1);
  // Not there: said so on standard error, not taken for an invalid archive.
  EXPECT_EQ(Run({"-l", Path("missing.zip")}), 1);
  EXPECT_EQ(Run({"-x", Path("missing.zip")}), 1);
  EXPECT_TRUE(scripted::Current().boxes.empty());

  const std::string invalid = Path("short.tar");
  WriteFile(invalid, ReadFile(FixturePath("tar/tar_10239_bytes.tar")));
  EXPECT_EQ(Run({"-l", invalid}), 1);
  // An unreadable TAR fails both listing and extraction with 1.
  EXPECT_EQ(Run({"-x", invalid, "-C", Path("out")}), 1);

  const std::string tar = WriteTar("t.tar", {{"a.txt", "alpha"}});
  // Usage errors exit 2: -l without an archive, an extra operand, -C with no folder, and an
  // unknown option.
  EXPECT_EQ(Run({"-l"}), 2);
  EXPECT_EQ(Run({"-l", tar, "extra"}), 2);
  EXPECT_EQ(Run({"-x", tar, "-C"}), 2);
  EXPECT_EQ(Run({"-Q", tar}), 2);
}

// Options stand before or after the command; a member that starts with '-' comes after "--".
TEST_F(ListExtractTest, OptionsBeforeOrAfterTheCommand) {
  // -b.txt looks like an option; the -- separator below is tested with it.
  const std::string tar = WriteTar("t.tar", {{"a.txt", "alpha"}, {"-b.txt", "beta"}});
  // -y and -C in each position around -x and its archive; all three must extract a.txt.
  const std::vector<std::vector<std::string>> lines = {
      {"-y", "-x", tar, "-C", Path("o1"), "a.txt"},
      {"-x", tar, "-C", Path("o2"), "-y", "a.txt"},
      {"-C", Path("o3"), "-x", tar, "a.txt", "-y"},
  };
  for (const auto& line : lines) {
    SCOPED_TRACE(line[0] + " " + line[1]);
    EXPECT_EQ(Run(line), 0);
  }
  for (const char* folder : {"o1", "o2", "o3"})
    EXPECT_EQ(ReadFile(Sub(folder, "a.txt")), "alpha") << folder;
  EXPECT_EQ(Run({"-x", tar, "-C", Path("o4"), "--", "-b.txt"}), 0);
  EXPECT_EQ(ReadFile(Sub("o4", "-b.txt")), "beta");
  // Without --, -b.txt is read as an option and refused as usage, exit 2.
  EXPECT_EQ(Run({"-x", tar, "-C", Path("o5"), "-b.txt"}), 2);
}

}  // namespace
