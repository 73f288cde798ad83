/*
 * Table tests for the safe_name helpers: MakeSafeRelativePath under several rule sets, Windows
 * name neutralisation of single components, and LastComponent, which keeps only the final piece of
 * a stored name.
 */
#include <gtest/gtest.h>

#include "archives/common/safe_name.h"

namespace {

using safe_name::Refusal;

TEST(SafeName, RelativePathTable) {
  safe_name::Rules plain;  // '/' joins, no Windows neutralisation
  // Each rule set copies the one before it and adds one switch, so drive also drops leading
  // separators.
  safe_name::Rules tar = plain;
  tar.drop_leading_separators = true;
  safe_name::Rules drive = tar;
  drive.keep_drive = true;
  struct Case {
    const char* stored;
    const safe_name::Rules* rules;
    const char* expected;
    Refusal refusal;
  };
  const Case cases[] = {
      {"dir/file.txt", &plain, "dir/file.txt", Refusal::kNone},
      {"dir\\sub\\file", &plain, "dir/sub/file", Refusal::kNone},
      {"./a//b/./c", &plain, "a/b/c", Refusal::kNone},
      {"../x", &plain, "", Refusal::kParentComponent},
      {"a/../../x", &plain, "", Refusal::kParentComponent},
      {"a\\..\\x", &plain, "", Refusal::kParentComponent},
      {"/etc/passwd", &plain, "", Refusal::kAbsolute},
      {"\\windows\\x", &plain, "", Refusal::kAbsolute},
      {"/etc/passwd", &tar, "etc/passwd", Refusal::kNone},
      {"//x", &tar, "x", Refusal::kNone},
      {"C:\\x", &plain, "", Refusal::kDrivePrefix},
      {"c:x", &tar, "", Refusal::kDrivePrefix},
      {"C:\\dir\\x", &drive, "C:/dir/x", Refusal::kNone},
      {"", &plain, "", Refusal::kEmpty},
      {".", &plain, "", Refusal::kEmpty},
      {"./", &tar, "", Refusal::kEmpty},
      {"..", &plain, "", Refusal::kParentComponent},
      {"a..b/c..", &plain, "a..b/c..", Refusal::kNone},
  };
  // The refusal is checked for every case, but the path only when nothing is refused.
  for (const Case& c : cases) {
    const auto result = safe_name::MakeSafeRelativePath(c.stored, *c.rules);
    EXPECT_EQ(result.refusal, c.refusal) << c.stored;
    if (c.refusal == Refusal::kNone) {
      EXPECT_EQ(result.path, c.expected) << c.stored;
    }
  }
}

TEST(SafeName, WindowsNamesAreNeutralised) {
  struct Case {
    const char* component;
    const char* expected;
  };
  // Reserved device names gain a leading '_' whatever their case or extension, while COM0 and
  // console are left alone; each of the characters :*?"<>| becomes '_'.
  const Case cases[] = {
      {"NUL", "_NUL"},         {"con.txt", "_con.txt"}, {"Com1", "_Com1"},
      {"lpt9.log", "_lpt9.log"}, {"COM0", "COM0"},      {"console", "console"},
      {"a:stream", "a_stream"}, {"w*?\"<>|", "w______"}, {"plain.txt", "plain.txt"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safe_name::NeutraliseWindowsComponent(c.component), c.expected) << c.component;

  // With windows_names set and '\\' as separator, every component is neutralised and the
  // components are joined with a backslash.
  safe_name::Rules windows;
  windows.windows_names = true;
  windows.separator = '\\';
  EXPECT_EQ(safe_name::MakeSafeRelativePath("dir/aux/x:y", windows).path, "dir\\_aux\\x_y");
}

TEST(SafeName, LastComponentTable) {
  struct Case {
    const char* stored;
    bool windows;
    const char* expected;
  };
  // Only the text after the last separator survives, so parent steps and drive prefixes vanish; a
  // last piece that is "..", "." or empty gives the empty string.
  const Case cases[] = {
      {"../../x", false, "x"},       {"..\\..\\Desktop\\x.exe", false, "x.exe"},
      {"C:x", false, "x"},           {"C:\\dir\\y", false, "y"},
      {"..", false, ""},             {"a/.", false, ""},
      {"dir/", false, ""},           {"NUL", true, "_NUL"},
      {"a/b:c", true, "b_c"},        {"name", false, "name"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(safe_name::LastComponent(c.stored, c.windows), c.expected) << c.stored;
}

}  // namespace
