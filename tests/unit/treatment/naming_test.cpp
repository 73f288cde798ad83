/*
 * Checks the naming rules of a treatment against tables of cases. It covers where a compressed
 * suffix sits in a name and which output name a compress or restore derives, with and without
 * WIN95 and by archive kind for the newer formats. It also covers how an over-long name is
 * shortened or refused with a box, and how a cut-down created name is detected. Names are written
 * with slashes and turned to the host separator by Path before each call, so one table serves
 * every platform.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "platform/host.h"
#include "archives/classify.h"
#include "treatment/naming.h"
#include "treatment_env.h"

namespace {

using testing_support::TreatmentTest;

// Every '/' becomes host::PathSeparator() and every other character, backslashes included, is
// kept, so expected and actual names are converted the same way.
std::string Path(const std::string& with_slashes) {
  std::string p = with_slashes;
  for (char& c : p)
    if (c == '/') c = host::PathSeparator();
  return p;
}

class Naming : public TreatmentTest {};

// For a gzip-family suffix the position is that of its separator: "archive.tgz" gives 7, the dot.
// For other names ending in z it is that of the final 'z': "x.txt.bvz" gives 8. A name with no
// such suffix gives none.
TEST_F(Naming, FindCompressedSuffixTable) {
  struct Case {
    const char* name;
    int position;  // -1: none
  };
  const Case cases[] = {
      {"x.gz", 1},        {"x.GZ", 1},
      {"x-gz", 1},        {"x_z", 1},
      {"x.Z", 1},         {"x.z", 1},
      {"x.taz", 1},       {"x.tgz", 1},
      {"x.txz", 4},       {"x.txt.bvz", 8},
      {"archive.tgz", 7}, {"abc", -1},
      {"", -1},           {"z", -1},
      {".gz", 2},  // only the final "z" has a character before it
      {"dir/.gz", 6},     {"verylongname.gz", 12},
  };
  for (const Case& c : cases) {
    const auto found = treatment::FindCompressedSuffix(Path(c.name));
    // An empty optional is mapped to -1 so both outcomes compare with the table's position.
    EXPECT_EQ(found ? static_cast<int>(*found) : -1, c.position) << c.name;
  }
}

// Restoring cuts the suffix, turning taz and tgz into tar and dropping the final z of other names.
// Compressing appends .bvz with WIN95 1. With WIN95 0 it ends the lowered extension with z:
// "report.doc" gives "report.doz" and "x.c" gives "x.cz". A tar becomes tgz either way, and a name
// with no extension gets .bvz.
TEST_F(Naming, DeriveOutputNameBothWays) {
  struct Case {
    const char* input;
    bool restoring;
    int win95;
    const char* output;
  };
  const Case cases[] = {
      {"x.gz", true, 1, "x"},
      {"x-gz", true, 1, "x"},
      {"x_z", true, 1, "x"},
      {"x.Z", true, 1, "x"},
      {"x.taz", true, 1, "x.tar"},
      {"backup.TGZ", true, 1, "backup.tar"},
      {"x.txz", true, 1, "x.tx"},
      {"x.txt.bvz", true, 1, "x.txt.bv"},
      {"data.bin", true, 1, "data.bin"},  // no suffix: the stored name or a collision decides
      {"dir/notes.TXT", false, 1, "dir/notes.txt.bvz"},
      {"dir/notes.TXT", false, 0, "dir/notes.txz"},
      {"report.doc", false, 1, "report.doc.bvz"},
      {"report.doc", false, 0, "report.doz"},
      {"x.c", false, 0, "x.cz"},
      {"archive.tar", false, 1, "archive.tgz"},
      {"archive.TAR", false, 0, "archive.tgz"},
      {"README", false, 1, "README.bvz"},
      {"README", false, 0, "README.bvz"},
      {"a.b.c", false, 1, "a.b.c.bvz"},
      {"a.b.c", false, 0, "a.b.cz"},
      {"dir.d/file", false, 0, "dir.d/file.bvz"},  // a dot in the directory is no extension
  };
  for (const Case& c : cases) {
    settings.WIN95 = c.win95;
    // Each case builds its own Treatment after WIN95 is set, so no name or flag of the previous
    // case carries over.
    treatment::Treatment t(RunOptions(treatment::kModeCompress), dialogue);
    t.state.restoring = c.restoring;
    t.state.input_name.Set(Path(c.input));
    t.DeriveOutputName();
    EXPECT_EQ(t.state.output_name.str(), Path(c.output))
        << c.input << (c.restoring ? " restoring" : " compressing") << " WIN95=" << c.win95;
  }
}

// A restore of today's formats: their own suffixes first, then the gzip family's rules.
TEST_F(Naming, TodaysFormatsByTheirSuffixes) {
  struct Case {
    const char* input;
    std::string_view kind;
    const char* output;
  };
  const Case cases[] = {
      {"x.xz", archives::kKindXz, "x"},
      {"x.tar.xz", archives::kKindXz, "x.tar"},
      {"x.TXZ", archives::kKindXz, "x.tar"},
      {"x.lzma", archives::kKindLzma, "x"},
      {"x.tar.lzma", archives::kKindLzma, "x.tar"},
      {"x.tlz", archives::kKindLzma, "x.tar"},
      {"x.bz2", archives::kKindBzip2, "x"},
      {"x.bz", archives::kKindBzip2, "x"},
      {"x.tar.bz2", archives::kKindBzip2, "x.tar"},
      {"x.tbz", archives::kKindBzip2, "x.tar"},
      {"x.tbz2", archives::kKindBzip2, "x.tar"},
      {"x.zst", archives::kKindZstd, "x"},
      {"x.tar.zst", archives::kKindZstd, "x.tar"},
      {"x.tzst", archives::kKindZstd, "x.tar"},
      {"x.xz", archives::kKindZstd, "x"},    // the suffix of another of them: still cut
      {"x.gz", archives::kKindXz, "x"},      // none of theirs: the gzip family's rules
      {"data.bin", archives::kKindXz, "data.bin"},
      {".xz", archives::kKindXz, ".x"},      // no name before the suffix
      {"dir.xz/file", archives::kKindXz, "dir.xz/file"},
      // A gzip-format file keeps its rules: this is a compressed "x.txt".
      {"x.txz", archives::kKindGzip, "x.tx"},
  };
  // One Treatment serves every case, each DeriveOutputName call replacing output_name. The kind
  // passed, not the suffix, decides whether the newer formats' suffixes are tried first, as the
  // gzip-kind "x.txz" shows by keeping the gzip rule.
  treatment::Treatment t(RunOptions(treatment::kModeRestore), dialogue);
  for (const Case& c : cases) {
    t.state.input_name.Set(Path(c.input));
    t.DeriveOutputName(c.kind);
    EXPECT_EQ(t.state.output_name.str(), Path(c.output)) << c.input << " " << c.kind;
  }
}

// ShortenName edits the name in place and returns 0. On failure it returns 1 and shows one
// "Brivana error" box. Compressing drops one character of the part before the extension per call
// ("verylongname.txz" loses its final e), cutting elsewhere as the table shows when that part is
// too short. Restoring drops the last character, and a one-character name fails as too short.
TEST_F(Naming, ShortenNameTable) {
  struct Case {
    const char* name;
    bool restoring;
    const char* shortened;
    int result;
    const char* box;  // expected error text, or nullptr
  };
  const Case cases[] = {
      {"verylongname.txz", false, "verylongnam.txz", 0, nullptr},
      {"verylongnam.txz", false, "verylongna.txz", 0, nullptr},
      {"ab.txz", false, "ab.tz", 0, nullptr},  // no part above 2: the last part above 1
      {"backup.tarz", false, "backup.tgz", 0, nullptr},
      {"a.bz", false, "az", 0, nullptr},
      {"dir/abz", false, "dir/az", 0, nullptr},
      {"az", false, "a", 1, "can't cut down name "},
      {"abc", false, "abc", 1, "Impossible to retreave extention\n\n"},
      {"abc", true, "ab", 0, nullptr},
      {"a", true, "", 1, " Name too short: 1 char"},
  };
  for (const Case& c : cases) {
    // SetUp runs again for each case so the scripted boxes of one case are not counted in the
    // next.
    SetUp();
    treatment::Treatment t(RunOptions(treatment::kModeCompress), dialogue);
    t.state.restoring = c.restoring;
    std::string name = Path(c.name);
    EXPECT_EQ(t.ShortenName(name), c.result) << c.name;
    EXPECT_EQ(name, Path(c.shortened)) << c.name;
    if (c.box == nullptr) {
      EXPECT_TRUE(script().boxes.empty()) << c.name;
    } else {
      ASSERT_EQ(script().boxes.size(), 1u) << c.name;
      EXPECT_EQ(script().boxes[0].caption, "Brivana error");
      EXPECT_EQ(script().boxes[0].text, c.box);
    }
  }
}

// The cut name is created first while the full name does not exist, so the status of the cut name
// stands for what the file system made. Once the full name has its own file, its status no longer
// matches and the name counts as whole.
TEST_F(Naming, NameWasTruncatedComparesTheShorterName) {
  const std::string full = dir.File("abc.txz");
  testing_support::WriteFile(dir.File("abc.tx"), "content");
  files::FileStatus shorter;
  ASSERT_TRUE(files::Stat(dir.File("abc.tx"), shorter));
  // The file system kept only "abc.tx" of "abc.txz": the status of the created file is the
  // status of the shorter name.
  EXPECT_TRUE(treatment::NameWasTruncated(full, shorter));
  testing_support::WriteFile(full, "other");
  files::FileStatus own;
  ASSERT_TRUE(files::Stat(full, own));
  EXPECT_FALSE(treatment::NameWasTruncated(full, own));
}

}  // namespace
