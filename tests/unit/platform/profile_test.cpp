// The profile functions of the host, on both platforms: the Windows API under Wine and our
// own engine on Linux must read and write the same files.
#include <gtest/gtest.h>

#include "platform/host.h"
#include "platform/profile.h"
#include "test_files.h"

namespace {

using testing_support::FixturePath;
using testing_support::ReadFile;
using testing_support::TempDir;

// The writes, in order, that made tests/fixtures/profile/written_by_windows.ini with the
// Windows profile API.
struct Write {
  const char* section;
  const char* key;
  const char* value;
};
constexpr Write kWrites[] = {
    {"configuration", "destination", "c:\\BRIVANA\\"},
    {"configuration", "use_destination", "1"},
    {"brivanaexplorer", "mode", "2"},
    {"Configuration", "ZX", "-4"},
    {"configuration", "viewver", "  notepad.exe  "},
    {"CONFIGURATION", "USE_DESTINATION", "0"},
    {"configuration", "quoted", "\"a b\""},
    {"configuration", "level", "12abc"},
    {"configuration", "word", "abc"},
    {"configuration", "empty", ""},
};

TEST(Profile, WritesTheSameBytesAsTheWindowsApi) {
  TempDir dir;
  const std::string ini = dir.File("brivana.ini");
  for (const Write& w : kWrites) ASSERT_TRUE(host::ProfileWriteString(w.section, w.key, w.value, ini));
  EXPECT_EQ(ReadFile(ini), ReadFile(FixturePath("profile/written_by_windows.ini")));
}

struct StringCase {
  const char* section;
  const char* key;
  const char* default_value;
  const char* expected;
};

TEST(Profile, ReadsStringsLikeTheWindowsApi) {
  const std::string ini = FixturePath("profile/written_by_windows.ini");
  const StringCase cases[] = {
      {"configuration", "destination", "", "c:\\BRIVANA\\"},
      {"CONFIGURATION", "Destination", "", "c:\\BRIVANA\\"},  // names compare without case
      {"configuration", "viewver", "", "notepad.exe"},
      {"configuration", "quoted", "", "a b"},                 // one pair of quotes removed
      {"configuration", "missing", "  dflt  ", "  dflt"},     // default, trailing blanks cut
      {"nosection", "destination", "x", "x"},
      {"brivanaexplorer", "mode", "", "2"},
      {"brivanaexplorer", "destination", "none", "none"},     // keys belong to one section
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::ProfileGetString(c.section, c.key, c.default_value, ini), c.expected)
        << c.section << "/" << c.key;
  }
}

TEST(Profile, ReadsIntegersLikeTheWindowsApi) {
  const std::string ini = FixturePath("profile/written_by_windows.ini");
  struct IntCase {
    const char* key;
    int expected;
  };
  const IntCase cases[] = {
      {"level", 12},           // leading digits
      {"word", 0},             // anything else 0
      {"empty", 7},            // an empty value gives the default
      {"zx", -4},              // a sign is read
      {"use_destination", 0},  // the last write counts
      {"nokey", 7},            // a missing key gives the default
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::ProfileGetInt("configuration", c.key, 7, ini), c.expected) << c.key;
  }
}

TEST(Profile, MissingFileGivesDefaultsAndWriteCreatesIt) {
  TempDir dir;
  const std::string ini = dir.File("absent.ini");
  EXPECT_EQ(host::ProfileGetInt("configuration", "destroy", 1, ini), 1);
  EXPECT_EQ(host::ProfileGetString("configuration", "destination", "", ini), "");
  EXPECT_FALSE(testing_support::FileExists(ini));
  ASSERT_TRUE(host::ProfileWriteString("configuration", "destroy", "0", ini));
  EXPECT_EQ(ReadFile(ini), "[configuration]\r\ndestroy=0\r\n");
}

TEST(Profile, AWriteReplacesOnlyItsKeyAndKeepsTheRest) {
  TempDir dir;
  const std::string ini = dir.File("keep.ini");
  testing_support::WriteFile(ini,
                             "; a comment\r\n[configuration]\r\nZX=10\r\nZY=20\r\n"
                             "[other]\r\nZX=99\r\n");
  ASSERT_TRUE(host::ProfileWriteString("configuration", "zx", "-4", ini));
  ASSERT_TRUE(host::ProfileWriteString("configuration", "ontop", "1", ini));
  EXPECT_EQ(ReadFile(ini),
            "; a comment\r\n[configuration]\r\nZX=-4\r\nZY=20\r\nontop=1\r\n"
            "[other]\r\nZX=99\r\n");
}

#ifndef _WIN32
// Our engine only: the write is never half done, and a failed write changes nothing.
TEST(ProfileEngine, FailedWriteKeepsTheOldFile) {
  TempDir dir;
  const std::string ini = dir.File("missing-folder/x.ini");
  EXPECT_FALSE(profile::WriteString(ini, "a", "b", "c"));
  EXPECT_FALSE(testing_support::FileExists(ini));
}

TEST(ProfileEngine, ParseIntTable) {
  struct Case {
    const char* text;
    int expected;
  };
  const Case cases[] = {{"42", 42}, {" 42 ", 42}, {"-2147483648", -2147483647 - 1},
                        {"+7", 7},  {"7x", 7},    {"x7", 0},
                        {"-", 0},   {"", 0}};
  for (const auto& c : cases) EXPECT_EQ(profile::ParseInt(c.text), c.expected) << c.text;
}
#endif

}  // namespace
