// The peers read what we write, and we change what they write: Info-ZIP's unzip, zipinfo and
// zip -T, 7-Zip, bsdtar and Python's zipfile test our archives and give back exactly the
// tree; archives made by Info-ZIP (also with -fz), bsdtar, 7-Zip and Python streaming to a
// pipe take an add and a deletion, pass the same readers afterwards, and keep every untouched
// member's bytes. The tools exist only on the Linux side of the test run.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "test_files.h"
#include "writer_test_support.h"

namespace {

using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::WriteFile;
using zip_writer_test::Item;
using zip_writer_test::ParseArchive;
using zip_writer_test::RawArchive;
using zip_writer_test::RawMember;
using zip_writer_test::Shell;

// One byte over a mebibyte; the large files in PeerTree add 7000 and 1000 bytes to it.
constexpr std::size_t kLargeMember = 1024 * 1024 + 1;

// Python's zipfile extracting as a Unix tool does (links made as links), after its own test.
constexpr char kPythonExtract[] =
    "import os, stat, sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "bad = z.testzip()\n"
    "if bad is not None: sys.exit('testzip: ' + bad)\n"
    "for info in z.infolist():\n"
    "    path = os.path.join(sys.argv[2], info.filename)\n"
    "    if info.is_dir():\n"
    "        os.makedirs(path, exist_ok=True)\n"
    "        continue\n"
    "    os.makedirs(os.path.dirname(path), exist_ok=True)\n"
    "    data = z.read(info)\n"
    "    if stat.S_ISLNK(info.external_attr >> 16):\n"
    "        os.symlink(data.decode(), path)\n"
    "    else:\n"
    "        open(path, 'wb').write(data)\n";

// Python's zipfile writing to a pipe, which it cannot seek back on: sizes in descriptors.
constexpr char kPythonStream[] =
    "import os, sys, zipfile\n"
    "with zipfile.ZipFile(sys.stdout.buffer, 'w', zipfile.ZIP_DEFLATED) as z:\n"
    "    for root, dirs, files in os.walk('.'):\n"
    "        for name in sorted(dirs) + sorted(files):\n"
    "            path = os.path.relpath(os.path.join(root, name), '.')\n"
    "            z.write(path, path)\n";

// This is the tree the peers must give back: a folder entry with a trailing slash, UTF-8 names in
// three scripts, a name over 100 bytes, two files above the large size, and "link", whose third
// field marks it as a link to text.txt.
std::vector<Item> PeerTree() {
  return {
      {"text.txt", TextBytes(30000, 1)},
      {"noise.bin", RandomBytes(20000, 2)},
      {"empty.txt", ""},
      {"empty folder/", ""},
      {"Кириллица/файл.txt", "по-русски\n"},
      {"日本語/ファイル.txt", "日本語のテキスト\n"},
      {"Ελληνικά/αρχείο.txt", "ελληνικά\n"},
      {"deep/" + std::string(120, 'n') + ".txt", "a name over 100 bytes\n"},
      {"large/text.txt", TextBytes(kLargeMember + 7000, 3)},
      {"large/noise.bin", RandomBytes(kLargeMember + 1000, 4)},
      {"link", "text.txt", true},
  };
}

class ZipPeers : public zip_writer_test::WriterTest {
 protected:
  void SetUp() override {
    WriterTest::SetUp();
    // GTEST_SKIP in SetUp skips the test body when any of the six tools is absent.
    for (const char* tool : {"unzip", "zipinfo", "zip", "7zz", "bsdtar", "python3"}) {
      if (!zip_writer_test::HasProgram(tool)) GTEST_SKIP() << tool << " is missing";
    }
    // Both scripts sit in the working folder; the streamed writer, run from inside its tree
    // folder, reaches its script as ../stream.py.
    WriteFile("extract.py", kPythonExtract);
    WriteFile("stream.py", kPythonStream);
  }
  // Each peer's test of the archive passes.
  void ExpectPeersTest(const std::string& archive) {
    std::string out;
    EXPECT_EQ(Shell("unzip -t '" + archive + "'", &out), 0) << out;
    EXPECT_NE(out.find("No errors detected"), std::string::npos) << out;
    EXPECT_EQ(Shell("7zz t '" + archive + "'", &out), 0) << out;
    EXPECT_NE(out.find("Everything is Ok"), std::string::npos) << out;
    EXPECT_EQ(Shell("zipinfo '" + archive + "' >/dev/null", &out), 0) << out;
    EXPECT_EQ(Shell("bsdtar -tf '" + archive + "' >/dev/null", &out), 0) << out;
    // testzip returns the first bad member's name or None. `or 0` turns None into a zero exit,
    // while a name makes sys.exit print it and exit with 1.
    EXPECT_EQ(Shell("python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                    "sys.exit(z.testzip() or 0)\" '" +
                        archive + "'",
                    &out),
              0)
        << out;
  }

  // What the tool run in `how` extracts (into a fresh folder).
  std::map<std::string, std::string> ExtractedBy(const std::string& how,
                                                 const std::string& archive) {
    // A counter gives each extraction its own folder (by-0, by-1 and so on), so results from
    // different tools never mix.
    const std::string folder = Folder("by-" + std::to_string(extractions_++));
    std::string command = how;
    for (const auto& [key, value] :
         {std::pair<std::string, std::string>{"$ARCHIVE", archive}, {"$DIR", folder}}) {
      // Every occurrence is replaced, with the value wrapped in single quotes for the shell.
      for (std::size_t at; (at = command.find(key)) != std::string::npos;)
        command.replace(at, key.size(), "'" + value + "'");
    }
    std::string out;
    // C.UTF-8 lets the tools handle the UTF-8 names.
    EXPECT_EQ(Shell("LC_ALL=C.UTF-8 " + command, &out), 0) << command << "\n" << out;
    return zip_writer_test::TreeOf(folder);
  }

 private:
  int extractions_ = 0;
};

TEST_F(ZipPeers, ReadWhatWeWrite) {
  files::MakeDirectory("t");
  zip_writer_test::MakeTree(Path("t"), PeerTree());
  zip::WriteOptions options;
  options.threads = 2;
  ASSERT_EQ(Add("ours.zip", {"t"}, options).status, zip::WriteStatus::kWritten);
  ExpectPeersTest("ours.zip");
  std::string out;
  EXPECT_EQ(Shell("zip -T ours.zip", &out), 0) << out;
  EXPECT_NE(out.find("OK"), std::string::npos) << out;

  // Expected prefixes each item name with "t/", the folder the archive was made from.
  const auto expected = zip_writer_test::Expected(PeerTree(), "t/");
  EXPECT_EQ(ExtractedBy("unzip -q $ARCHIVE -d $DIR", "ours.zip"), expected);
  EXPECT_EQ(ExtractedBy("bsdtar -xf $ARCHIVE -C $DIR", "ours.zip"), expected);
  EXPECT_EQ(ExtractedBy("python3 extract.py $ARCHIVE $DIR", "ours.zip"), expected);

  // How zipinfo sees the members: stored where deflate would not shrink, the link a link.
  EXPECT_EQ(Shell("zipinfo ours.zip", &out), 0);
  const auto line_of = [&](const std::string& name) {
    const std::size_t end = out.find(" " + name + "\n");
    // end is where " name\n" matches, and rfind finds the newline before it, so start is the first
    // character of that member's line. A name that is not found gives an empty string, which fails
    // the checks below.
    const std::size_t start = out.rfind('\n', end) + 1;
    return end == std::string::npos ? std::string() : out.substr(start, end - start);
  };
  // Random bytes must be stored and text deflated; "stor" and "defN" are zipinfo's method words
  // for these.
  EXPECT_NE(line_of("t/noise.bin").find(" stor "), std::string::npos) << out;
  EXPECT_NE(line_of("t/large/noise.bin").find(" stor "), std::string::npos) << out;
  EXPECT_NE(line_of("t/text.txt").find(" defN "), std::string::npos) << out;
  EXPECT_NE(line_of("t/large/text.txt").find(" defN "), std::string::npos) << out;
  // The first ten characters are the Unix mode string, which starts with 'l' for a link.
  EXPECT_EQ(line_of("t/link").substr(0, 10), "lrwxrwxrwx") << out;
}

struct PeerWriter {
  const char* label;
  const char* command;  // run in the tree, writes $ARCHIVE
};

// -y and -snl make the writers store links as links. The first writer also sets an archive comment
// with zip -z, so the comment's survival gets checked. The streamed writer runs the script from
// one level up.
const PeerWriter kPeerWriters[] = {
    {"zip", "zip -qr -y \"$ARCHIVE\" . && echo 'the archive comment' | zip -qz \"$ARCHIVE\""},
    {"zip -fz", "zip -qr -y -fz \"$ARCHIVE\" ."},
    {"bsdtar", "bsdtar --format zip -cf \"$ARCHIVE\" *"},
    {"7zz", "7zz a -tzip -snl \"$ARCHIVE\" . >/dev/null"},
    {"zipfile streamed", "python3 ../stream.py | cat > \"$ARCHIVE\""},
};

TEST_F(ZipPeers, AddAndDeleteOnTheirArchives) {
  const std::vector<Item> tree = {{"a.txt", "the first a"},
                                  {"keep.txt", TextBytes(40000, 5)},
                                  {"sub/b.txt", "to be deleted"},
                                  {"sub/Кириллица.txt", "по-русски"}};
  // The a.txt in the working folder differs from the tree's copy, so the add replaces that member;
  // extra.txt is new.
  WriteFile("a.txt", "the second a, replacing the first");
  WriteFile("extra.txt", TextBytes(3000, 6));
  for (const PeerWriter& writer : kPeerWriters) {
    SCOPED_TRACE(writer.label);
    const std::string folder = Folder(std::string("tree-") + writer.label);
    zip_writer_test::MakeTree(folder, tree);
    const std::string archive = Path(std::string(writer.label) + ".zip");
    std::string command = writer.command;
    // 8 is the length of "$ARCHIVE"; the writer commands already quote it.
    for (std::size_t at; (at = command.find("$ARCHIVE")) != std::string::npos;)
      command.replace(at, 8, archive);
    std::string out;
    // The writer runs inside the tree so that members are named relative to it.
    ASSERT_EQ(Shell("cd '" + folder + "' && " + command, &out), 0) << out;
    // The raw members from before the changes, kept so they can be compared field by field.
    const RawArchive before = ParseArchive(ReadFile(archive));

    // The add and the deletion are two separate calls on the archive.
    ASSERT_EQ(Add(archive, {"extra.txt", "a.txt"}).status, zip::WriteStatus::kWritten);
    ASSERT_EQ(Remove(archive, {"sub/b.txt"}).status, zip::WriteStatus::kWritten);
    EXPECT_TRUE(Boxes().empty());
    ExpectPeersTest(archive);
    EXPECT_EQ(Shell("unzip -p '" + archive + "' a.txt", &out), 0);
    EXPECT_EQ(out, "the second a, replacing the first");
    EXPECT_EQ(Shell("unzip -p '" + archive + "' extra.txt", &out), 0);
    EXPECT_EQ(out, TextBytes(3000, 6));
    // unzip -l fails on a name it cannot find, so a nonzero exit shows that sub/b.txt is gone.
    EXPECT_NE(Shell("unzip -l '" + archive + "' sub/b.txt", &out), 0) << out;

    const RawArchive after = ParseArchive(ReadFile(archive));
    EXPECT_EQ(after.comment, before.comment);
    for (const RawMember& b : before.members) {
      // Members the changes touch are skipped, with a.txt also caught under its "./" spelling.
      // Every other member must keep its bytes, extras, comment, flags and CRC.
      if (b.name == "a.txt" || b.name == "./a.txt" || b.name == "sub/b.txt") continue;
      SCOPED_TRACE(b.name);
      const RawMember& a = zip_writer_test::MemberNamed(after, b.name);
      EXPECT_EQ(a.data, b.data);
      EXPECT_EQ(a.local_extra, b.local_extra);
      EXPECT_EQ(a.central_extra, b.central_extra);
      EXPECT_EQ(a.comment, b.comment);
      EXPECT_EQ(a.flags, b.flags);
      EXPECT_EQ(a.crc, b.crc);
    }
  }
}

TEST_F(ZipPeers, AnEncipheredMemberStaysReadableWithItsKey) {
  WriteFile("secret.txt", "kept secret");
  WriteFile("other.txt", "other");
  std::string out;
  // zip -P enciphers both members with the given key. Removing other.txt has to carry secret.txt's
  // enciphered bytes over so that unzip can still decipher them.
  ASSERT_EQ(Shell("zip -q -P secret enc.zip secret.txt other.txt", &out), 0) << out;
  ASSERT_EQ(Remove("enc.zip", {"other.txt"}).status, zip::WriteStatus::kWritten);
  EXPECT_EQ(Shell("unzip -P secret -p enc.zip secret.txt", &out), 0) << out;
  EXPECT_EQ(out, "kept secret");
  // unzip -t checks the CRC of each remaining member, using the key.
  EXPECT_EQ(Shell("unzip -t -P secret enc.zip", &out), 0) << out;
}

}  // namespace

#endif
