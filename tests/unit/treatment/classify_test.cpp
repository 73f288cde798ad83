/*
 * Checks that ClassifyByMagic picks a type suffix from a file's leading bytes alone. Each table
 * row is written to its own file in a temporary folder and the returned suffix compared. Truncated
 * patterns, unmatched bytes, empty files, directories and missing paths all yield the empty
 * string.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_files.h"
#include "treatment/classify.h"

namespace {

using testing_support::TempDir;
using testing_support::WriteFile;

TEST(ClassifyByMagic, FirstBytesTable) {
  struct Case {
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"\x1F\x8B\x08\x00", ".tgz"},
      {"\x1F\x9E", ".tgz"},
      {std::string("\x1F\x9D\x90", 3), ".tgz"},
      {"\x1F\x1E", ".tgz"},
      {"\x1F\xA0", ".tgz"},
      {"PK\x03\x04", ".zip"},
      {"PK\x05\x06", ""},
      {"PK\x03", ""},               // short file: missing bytes match nothing
      {"\x60\xEA", ".arj"},
      {"SP26rest", ".spt"},
      {"SP2", ""},
      {"\x1F", ""},
      {"\x1F\x8C", ""},
      {"hello", ""},
      {"", ""},                     // empty file
  };
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    // Files are named f0, f1 and so on. The failure message prints n - 1 because n has already
    // been incremented, so a failing row 2 reports "case 2".
    const std::string path = dir.File("f" + std::to_string(n++));
    WriteFile(path, c.bytes);
    EXPECT_EQ(treatment::ClassifyByMagic(path), c.expected) << "case " << n - 1;
  }
}

TEST(ClassifyByMagic, DirectoryAndUnreadablePathGiveNoType) {
  TempDir dir;
  EXPECT_EQ(treatment::ClassifyByMagic(dir.path()), "");
  EXPECT_EQ(treatment::ClassifyByMagic(dir.File("does-not-exist")), "");
}

}  // namespace
