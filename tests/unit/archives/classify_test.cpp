/*
 * Writes chosen leading bytes into scratch files and checks the type ClassifyByMagic reports for
 * each. Short files, empty files, directories and missing paths all give the empty string.
 */
#include <gtest/gtest.h>

#include <string>

#include "test_files.h"
#include "archives/classify.h"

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
  // Each case gets its own file, f0, f1, ..., and a failure names the case's index.
  TempDir dir;
  int n = 0;
  for (const Case& c : cases) {
    const std::string path = dir.File("f" + std::to_string(n++));
    WriteFile(path, c.bytes);
    EXPECT_EQ(archives::ClassifyByMagic(path), c.expected) << "case " << n - 1;
  }
}

// Today's formats: whole signatures, so that text that starts like one is not taken for it.
TEST(ClassifyByMagic, TodaysFormats) {
  struct Case {
    std::string bytes;
    const char* name;
    const char* expected;
  };
  // Three 13-byte headers that differ only in their last eight bytes; the cases show that a
  // confirming name is needed and that lzma_huge_size is refused even with one.
  const std::string lzma_header("\x5D\x00\x00\x80\x00\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF", 13);
  const std::string lzma_sized("\x5D\x00\x00\x80\x00\x10\x00\x00\x00\x00\x00\x00\x00", 13);
  const std::string lzma_huge_size("\x5D\x00\x00\x80\x00\x00\x00\x00\x00\x40\x00\x00\x00", 13);
  const Case cases[] = {
      {std::string("\xFD" "7zXZ\0\0\x04", 8), "f.bin", ".txz"},
      {std::string("\xFD" "7zXZ", 5), "f.xz", ""},  // cut before its last byte
      {"\x28\xB5\x2F\xFD\x24", "f.bin", ".tzst"},
      {"\x5A\x2A\x4D\x18\x04", "f.bin", ".tzst"},  // a skippable frame first
      {"\x60\x2A\x4D\x18\x04", "f.bin", ""},
      {"BZh91AY&SY", "f.bin", ".tbz"},
      {"BZh9\x17\x72\x45\x38\x50\x90", "f.bz2", ".tbz"},  // an empty stream
      {"BZh9 is how this text starts", "f.bz2", ""},
      {"BZh01AY&SY", "f.bz2", ""},
      {lzma_header, "f.lzma", ".tlz"},
      {lzma_sized, "f.TAR.LZMA", ".tlz"},
      {lzma_header, "f.tlz", ".tlz"},
      {lzma_header, "f.bin", ""},  // no name to confirm it
      {lzma_huge_size, "f.lzma", ""},
      {"\xE1" + lzma_header.substr(1), "f.lzma", ""},  // properties past the last valid
  };
  // Names repeat across cases; WriteFile truncates, so each case overwrites the earlier file of
  // that name before it is classified.
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File(c.name);
    WriteFile(path, c.bytes);
    EXPECT_EQ(archives::ClassifyByMagic(path), c.expected) << c.name << " " << c.bytes;
  }
}

// A directory and a path that does not exist both give the empty string rather than an error.
TEST(ClassifyByMagic, DirectoryAndUnreadablePathGiveNoType) {
  TempDir dir;
  EXPECT_EQ(archives::ClassifyByMagic(dir.path()), "");
  EXPECT_EQ(archives::ClassifyByMagic(dir.File("does-not-exist")), "");
}

}  // namespace
