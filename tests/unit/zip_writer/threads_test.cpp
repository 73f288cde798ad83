// The archive's bytes do not depend on how many threads compress its members: the same for
// two, three and eight; one thread writes the single stream, which only large members make
// differently.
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
using zip_writer_test::Item;

constexpr std::size_t kMiB = 1024 * 1024;

class ZipThreads : public zip_writer_test::WriterTest {};

TEST_F(ZipThreads, SameBytesForAnyNumberOfThreadsFromTwo) {
  std::vector<Item> tree;
  for (std::uint32_t i = 0; i < 40; ++i)
    tree.push_back({"small/" + std::to_string(i) + ".txt", TextBytes(1000 + 997 * i, i)});
  tree.push_back({"large/a.txt", TextBytes(3 * kMiB + 12345, 50)});
  tree.push_back({"large/b.txt", TextBytes(kMiB + 1, 51)});
  tree.push_back({"large/noise.bin", RandomBytes(kMiB + 77, 52)});
  tree.push_back({"edge.txt", TextBytes(kMiB, 53)});  // the largest compressed in memory
  const std::string root = "t";
  zip_writer_test::MakeTree(Folder(root), tree);

  std::string two;
  for (const unsigned threads : {2u, 3u, 8u}) {
    SCOPED_TRACE(threads);
    zip::WriteOptions options;
    options.threads = threads;
    const std::string archive = "t" + std::to_string(threads) + ".zip";
    ASSERT_EQ(Add(archive, {root}, options).status, zip::WriteStatus::kWritten);
    if (two.empty()) {
      two = ReadFile(archive);
      EXPECT_EQ(ReadBack(archive).size(), tree.size() + 3);  // with t/, small/ and large/
    } else {
      EXPECT_TRUE(ReadFile(archive) == two);
    }
  }

  zip::WriteOptions one;
  one.threads = 1;
  ASSERT_EQ(Add("t1.zip", {root}, one).status, zip::WriteStatus::kWritten);
  const zip_writer_test::RawArchive single = zip_writer_test::ParseArchive(ReadFile("t1.zip"));
  const zip_writer_test::RawArchive parallel = zip_writer_test::ParseArchive(two);
  ASSERT_EQ(single.members.size(), parallel.members.size());
  for (std::size_t i = 0; i < single.members.size(); ++i) {
    const auto& a = single.members[i];
    const auto& b = parallel.members[i];
    SCOPED_TRACE(a.name);
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.crc, b.crc);
    // Members up to 1 MiB are the single stream whatever the threads.
    if (a.uncompressed_size <= kMiB) {
      EXPECT_TRUE(a.data == b.data);
    }
  }
  EXPECT_EQ(ReadBack("t1.zip"), ReadBack("t2.zip"));
}

}  // namespace
