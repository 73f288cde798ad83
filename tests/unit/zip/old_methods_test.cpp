// Shrunk, reduced and imploded members made by the old DOS tools, from public test data;
// the digests are those of the original files.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "sha256.h"
#include "test_files.h"
#include "zip_test_helpers.h"

namespace {

using testing_support::FixturePath;

// Digests shared by the fixtures that hold the same three files under different methods.
constexpr const char* kText = "4d581d93d369f6e1c9b295ff38d82dabd577f927dfaf0c35818c015c85e322d9";
constexpr const char* kExe = "8557928804f57ecc340b3bb38b095a3607474ec8deb0076f316fcfe02b562106";
constexpr const char* kJpg = "b251c7501fb0f55dd4a92feabe0a6f5733bc40a02679498155fae9b30138fc53";
constexpr const char* kFirst = "7fa9e80fcfc8ef32d3e08d88b85730803da855affea2d1ec51f08a4b01f171e7";

struct Expected {
  const char* member;
  const char* sha256;
};

struct Fixture {
  const char* file;
  std::vector<Expected> members;
};

class ZipOldMethodsTest : public zip_testing::ZipTest {
 protected:
  // Extracts one member alone into a fresh folder and returns the digest of what came out.
  std::string ExtractOne(const std::string& archive, const std::string& member) {
    // A fresh folder on each call, and keep_directories off so that a member such as EXE/TEST.EXE
    // lands flat. That leaves exactly one file to hash. When the count is not one, the returned
    // "files: N" text makes the mismatch readable.
    testing_support::TempDir target;
    options_.destination = target.path();
    options_.keep_directories = false;
    EXPECT_FALSE(
        zip::ExtractZipMember(archive, member, options_, testing_support::Boxes()).Failed());
    std::vector<std::string> names;
    files::ListDirectory(target.path(), names);
    if (names.size() != 1) return "files: " + std::to_string(names.size());
    return testing_support::Sha256Hex(testing_support::ReadFile(target.File(names[0])));
  }
};

TEST_F(ZipOldMethodsTest, EveryMemberExtractsToTheOriginalBytes) {
  // Stored in code page 437 ("\xe2\xa5\xe1\xe2.txt"), named in UTF-8.
  const std::string cp437_name = "\xce\x93\xc3\x91\xc3\x9f\xce\x93.txt";
  // One entry per archive, with the exact list of members it holds; reduce1 to reduce4 differ only
  // in their reduce factor.
  const Fixture fixtures[] = {
      {"commons_SHRUNK.ZIP",
       {{"TEST1.XML", "1f155fbeed0dc3b21ee30e7a648c98ba1123083b814a58ad852d37447a608f0e"},
        {"TEST2.XML", "2402e6ef55b5f8886f6632078f50a23cbc73ece37aac7951e77c2a4098acdf5f"}}},
      {"zip2_legacy_shrink.zip", {{"FIRST.TXT", kFirst}}},
      {"sharpcompress_Zip.shrink.zip",
       {{"TECT.TXT", kText}, {"TEST.EXE", kExe}, {"TEST.JPG", kJpg}}},
      {"sharpcompress_Zip.reduce1.zip",
       {{"TECT.TXT", kText}, {"TEST.EXE", kExe}, {"TEST.JPG", kJpg}}},
      {"sharpcompress_Zip.reduce2.zip",
       {{"TECT.TXT", kText}, {"TEST.EXE", kExe}, {"TEST.JPG", kJpg}}},
      {"sharpcompress_Zip.reduce3.zip",
       {{"TECT.TXT", kText}, {"TEST.EXE", kExe}, {"TEST.JPG", kJpg}}},
      {"sharpcompress_Zip.reduce4.zip",
       {{"TECT.TXT", kText}, {"TEST.EXE", kExe}, {"TEST.JPG", kJpg}}},
      {"zip2_legacy_reduce.zip", {{"first.txt", kFirst}}},
      {"commons_imploding-4Kdict-2trees.zip",
       {{"HEADER.TXT", "fdb715b10947e98f8bfb104194f9be0cda1b809391a8dc2100d78a25c06c7812"}}},
      {"commons_imploding-8Kdict-3trees.zip",
       {{"LICENSE.TXT", "3ddf9be5c28fe27dad143a5dc76eea25222ad1dd68934a047064e56ed2fa40c5"}}},
      {"sharpcompress_Zip.implode.zip",
       {{"EXE/TEST.EXE", kExe}, {"JPG/TEST.JPG", kJpg}, {cp437_name.c_str(), kText}}},
  };
  for (const Fixture& f : fixtures) {
    const std::string archive = FixturePath(std::string("zip/") + f.file);
    std::vector<std::string> lines;
    ASSERT_FALSE(zip::ListZipArchive(archive, lines, testing_support::Boxes()).failed) << f.file;
    // The listing must have one line per expected member, so members missing from the table also
    // fail.
    EXPECT_EQ(lines.size(), f.members.size()) << f.file;
    for (const Expected& e : f.members)
      EXPECT_EQ(ExtractOne(archive, e.member), e.sha256) << f.file << " " << e.member;
  }
  // No message box was raised by any archive, listing or extraction.
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ZipOldMethodsTest, MethodsAreNamedInTheListing) {
  struct Case {
    const char* file;
    const char* method;
  };
  const Case cases[] = {
      {"commons_SHRUNK.ZIP", "shrink"},
      {"zip2_legacy_reduce.zip", "reduce"},
      {"commons_imploding-4Kdict-2trees.zip", "Implod"},
      {"zip_7z_deflate64_method9.zip", "unknow"},
      {"sharpcompress_Zip.none.encrypted.zip", "crypte"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    // The result is not checked; only the first line's method column is.
    zip::ListZipArchive(FixturePath(std::string("zip/") + c.file), lines, testing_support::Boxes());
    ASSERT_FALSE(lines.empty()) << c.file;
    // Columns 50-55 hold the six-letter method name, between the date and the name.
    EXPECT_EQ(lines[0].substr(50, 6), c.method) << c.file;
  }
}

}  // namespace
