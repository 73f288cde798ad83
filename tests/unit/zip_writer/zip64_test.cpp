// ZIP64 exactly where a value does not fit, and nowhere else: a member past 4 GiB, members
// lying past 4 GiB, and more than 65,535 entries, each read back by unzip and by our reader.
// They need minutes and gigabytes: they run with BRIVANA_LONG_TESTS=1, on the Linux side.
#ifndef _WIN32

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "test_files.h"
#include "writer_test_support.h"

namespace {

using zip_writer_test::HasExtraField;
using zip_writer_test::MemberNamed;
using zip_writer_test::ParseArchive;
using zip_writer_test::RawArchive;
using zip_writer_test::RawMember;
using zip_writer_test::Shell;

constexpr std::uint64_t k4GiB = 0x100000000ull;

class Zip64 : public zip_writer_test::WriterTest {
 protected:
  void SetUp() override {
    const char* long_tests = std::getenv("BRIVANA_LONG_TESTS");
    if (long_tests == nullptr || std::string(long_tests) != "1")
      GTEST_SKIP() << "runs with BRIVANA_LONG_TESTS=1";
    if (!zip_writer_test::HasProgram("unzip")) GTEST_SKIP() << "unzip is missing";
    WriterTest::SetUp();
  }

  // The archive's central directory and end records, without its members' data (which may be
  // gigabytes): the tail of the file from the directory on, parsed as an archive of its own.
  static RawArchive Directory(const std::string& archive, std::uint64_t directory_offset) {
    std::string tail;
    const int fd = files::OpenRead(archive);
    files::Seek(fd, static_cast<std::int64_t>(directory_offset), SEEK_SET);
    char buffer[65536];
    for (long n; (n = files::Read(fd, buffer, sizeof buffer)) > 0;) tail.append(buffer, n);
    files::Close(fd);
    return zip_writer_test::ParseDirectory(tail, directory_offset);
  }

  void ExpectUnzipTests(const std::string& archive) {
    std::string out;
    EXPECT_EQ(Shell("unzip -tq '" + archive + "'", &out), 0) << out;
  }

  // What our reader lists: the names and sizes.
  archives::EntryList Listed(const std::string& archive) {
    archives::EntryList entries;
    const zip::ZipListing listing = zip::ListZipArchive(archive, entries, testing_support::Boxes());
    EXPECT_FALSE(listing.failed);
    return entries;
  }
};

TEST_F(Zip64, MemberPast4GiBCarriesItsSizesInZip64FieldsAlone) {
  const std::uint64_t size = k4GiB + 1000;
  files::MakeDirectory("t");
  testing_support::WriteFile("t/before.txt", "before");
  testing_support::WriteFile("t/zeros.bin", "");
  std::filesystem::resize_file("t/zeros.bin", size);  // sparse zeros
  zip::WriteOptions options;
  options.threads = 2;
  options.level = 1;
  ASSERT_EQ(Add("big.zip", {"t/before.txt", "t/zeros.bin"}, options).status,
            zip::WriteStatus::kWritten);
  EXPECT_TRUE(Boxes().empty());

  const RawArchive raw = ParseArchive(testing_support::ReadFile("big.zip"));
  EXPECT_FALSE(raw.zip64_end);  // few entries, everything below 4 GiB but the one size
  const RawMember& big = MemberNamed(raw, "t/zeros.bin");
  EXPECT_EQ(big.uncompressed_size, size);
  EXPECT_EQ(big.version_needed, 45);
  EXPECT_TRUE(HasExtraField(big.local_extra, 0x0001));
  EXPECT_TRUE(HasExtraField(big.central_extra, 0x0001));
  const RawMember& small = MemberNamed(raw, "t/before.txt");
  EXPECT_FALSE(HasExtraField(small.local_extra, 0x0001));
  EXPECT_FALSE(HasExtraField(small.central_extra, 0x0001));
  ExpectUnzipTests("big.zip");

  const archives::EntryList entries = Listed("big.zip");
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].size, size);
  files::MakeDirectory("out");
  archives::ExtractOptions extract;
  extract.destination = "out";
  EXPECT_FALSE(zip::ExtractZipArchive("big.zip", extract, testing_support::Boxes()).Failed());
  EXPECT_TRUE(Boxes().empty());  // the CRC-32 and the size checked
  files::FileStatus status;
  ASSERT_TRUE(files::Stat("out/t/zeros.bin", status));
  EXPECT_EQ(static_cast<std::uint64_t>(status.size), size);
}

TEST_F(Zip64, MembersLyingPast4GiBAreFoundThroughZip64Offsets) {
  // Incompressible, so stored: what follows it lies past 4 GiB.
  files::MakeDirectory("t");
  {
    const int fd = files::CreateTruncate("t/noise.bin");
    std::mt19937_64 random(7);
    std::vector<std::uint64_t> piece(1 << 17);
    for (std::uint64_t written = 0; written < k4GiB + 4096;) {
      for (std::uint64_t& word : piece) word = random();
      const auto bytes = piece.size() * sizeof(std::uint64_t);
      ASSERT_EQ(files::Write(fd, piece.data(), bytes), static_cast<long>(bytes));
      written += bytes;
    }
    files::Close(fd);
  }
  testing_support::WriteFile("t/after.txt", "after the noise");
  zip::WriteOptions options;
  options.threads = 2;
  options.level = 1;
  ASSERT_EQ(Add("far.zip", {"t/noise.bin", "t/after.txt"}, options).status,
            zip::WriteStatus::kWritten);
  files::Remove("t/noise.bin");
  EXPECT_TRUE(Boxes().empty());

  files::FileStatus status;
  ASSERT_TRUE(files::Stat("far.zip", status));
  const RawArchive raw = Directory("far.zip", static_cast<std::uint64_t>(status.size) - 4096);
  EXPECT_TRUE(raw.zip64_end);  // the directory itself lies past 4 GiB
  const RawMember& noise = MemberNamed(raw, "t/noise.bin");
  EXPECT_EQ(noise.method, 0);
  EXPECT_EQ(noise.local_offset, 0u);
  const RawMember& after = MemberNamed(raw, "t/after.txt");
  EXPECT_GT(after.local_offset, k4GiB);
  EXPECT_EQ(after.version_needed, 45);
  EXPECT_TRUE(HasExtraField(after.central_extra, 0x0001));  // the offset alone
  ExpectUnzipTests("far.zip");
  std::string out;
  EXPECT_EQ(Shell("unzip -p far.zip t/after.txt", &out), 0);
  EXPECT_EQ(out, "after the noise");

  // A member added after it lies past 4 GiB too; the copied entries keep their places.
  testing_support::WriteFile("t/later.txt", "later");
  ASSERT_EQ(Add("far.zip", {"t/later.txt"}, options).status, zip::WriteStatus::kWritten);
  ExpectUnzipTests("far.zip");
  const archives::EntryList entries = Listed("far.zip");
  ASSERT_EQ(entries.size(), 3u);
  EXPECT_EQ(entries[2].name, "t/later.txt");
  files::MakeDirectory("out");
  archives::ExtractOptions extract;
  extract.destination = "out";
  EXPECT_EQ(
      zip::ExtractZipMember("far.zip", "t/later.txt", extract, testing_support::Boxes()).Failed(),
      false);
  EXPECT_EQ(testing_support::ReadFile("out/t/later.txt"), "later");
}

TEST_F(Zip64, MoreThan65535EntriesTakeTheZip64EndRecord) {
  // 66 folders of 993 empty files, with their folder entries and the top one: 65,605.
  files::MakeDirectory("many");
  std::size_t entries = 1;
  for (int folder = 0; folder < 66; ++folder) {
    const std::string path = "many/" + std::to_string(folder);
    files::MakeDirectory(path);
    ++entries;
    for (int file = 0; file < 993; ++file, ++entries)
      testing_support::WriteFile(path + "/" + std::to_string(file), "");
  }
  ASSERT_EQ(entries, 65605u);
  zip::WriteOptions options;
  options.threads = 2;
  ASSERT_EQ(Add("many.zip", {"many"}, options).status, zip::WriteStatus::kWritten);
  RawArchive raw = ParseArchive(testing_support::ReadFile("many.zip"));
  EXPECT_TRUE(raw.zip64_end);
  ASSERT_EQ(raw.members.size(), entries);
  for (const RawMember& m : raw.members) {
    ASSERT_FALSE(HasExtraField(m.central_extra, 0x0001)) << m.name;
  }
  ExpectUnzipTests("many.zip");
  EXPECT_EQ(Listed("many.zip").size(), entries);

  // Down to 65,535 entries the count is still the marker's; one fewer, and the classic end
  // record holds it.
  std::vector<std::string> names;
  for (int file = 0; file < 70; ++file) names.push_back("many/65/" + std::to_string(file));
  ASSERT_EQ(Remove("many.zip", names).status, zip::WriteStatus::kWritten);
  raw = ParseArchive(testing_support::ReadFile("many.zip"));
  EXPECT_EQ(raw.members.size(), 65535u);
  EXPECT_TRUE(raw.zip64_end);
  ASSERT_EQ(Remove("many.zip", {"many/65/70"}).status, zip::WriteStatus::kWritten);
  raw = ParseArchive(testing_support::ReadFile("many.zip"));
  EXPECT_EQ(raw.members.size(), 65534u);
  EXPECT_FALSE(raw.zip64_end);
  ExpectUnzipTests("many.zip");
  EXPECT_EQ(Listed("many.zip").size(), 65534u);
}

}  // namespace

#endif
