// What the ZIP writer's tests share: trees of files made on the spot, the writer's calls
// with the explorer's boxes, the archive read back by our reader, and an archive's members
// as their bytes lie (parsed here, apart from the reader and the writer).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "archives/zip/zip_writer.h"
#include "test_files.h"

namespace zip_writer_test {

// One item of a tree: a file with its bytes, a folder (its path ends with '/'), or a
// symbolic link whose target is `bytes` (POSIX only).
struct Item {
  std::string path;  // relative, '/' between components
  std::string bytes;
  bool link = false;
};

// Makes the items under `root` (which must exist).
void MakeTree(const std::string& root, const std::vector<Item>& items);

// What a folder holds: relative path ('/' between components, folders ending with '/') to
// the file's bytes ("" for a folder, "-> target" for a symbolic link).
std::map<std::string, std::string> TreeOf(const std::string& root);

// The tree the items make, in the form TreeOf gives, under `prefix` ("" or ending in '/').
// `links_as_files`: a link as our reader extracts it, a file that holds its target.
std::map<std::string, std::string> Expected(const std::vector<Item>& items,
                                            const std::string& prefix = "",
                                            bool links_as_files = false);

// A member as its bytes lie in an archive.
struct RawMember {
  std::string name;  // the stored bytes
  std::uint16_t version_needed = 0;
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint32_t crc = 0;
  std::uint64_t compressed_size = 0;
  std::uint64_t uncompressed_size = 0;
  std::uint64_t local_offset = 0;
  std::uint32_t external_attributes = 0;
  std::uint16_t made_by = 0;
  std::string local_extra;
  std::string central_extra;
  std::string comment;
  std::string data;  // the compressed bytes
};

// The members the central directory names, in its order, and the archive comment. Fails
// the test when the archive cannot be parsed.
struct RawArchive {
  std::vector<RawMember> members;
  std::string comment;
  bool zip64_end = false;  // a ZIP64 end record and locator stand before the end record
};
RawArchive ParseArchive(const std::string& bytes);
// The same from the archive's last bytes (`tail`, which starts at the archive's offset
// `base` and holds its central directory): the entries alone, without the members' local
// headers and data.
RawArchive ParseDirectory(const std::string& tail, std::uint64_t base);

// The member named `name`; fails the test when there is none.
const RawMember& MemberNamed(const RawArchive& archive, const std::string& name);

// True when `extra` holds a field with that id.
bool HasExtraField(const std::string& extra, std::uint16_t id);

// Runs a shell command; its exit status, and what it printed into `output` when given.
int Shell(const std::string& command, std::string* output = nullptr);
// True when the shell finds the program.
bool HasProgram(const std::string& name);

// Each test runs in a scratch folder of its own, its current directory, so that the names
// stored are the relative paths the test gives.
class WriterTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string Path(const std::string& name) const { return dir_.File(name); }
  // A fresh folder of the scratch folder.
  std::string Folder(const std::string& name) const;

  zip::WriteOutcome Add(const std::string& archive, const std::vector<std::string>& paths,
                        zip::WriteOptions options = {});
  zip::WriteOutcome Remove(const std::string& archive, const std::vector<std::string>& names);

  // What our reader extracts from the archive (into a fresh folder), in TreeOf's form; a
  // listing or extraction that reports anything fails the test.
  std::map<std::string, std::string> ReadBack(const std::string& archive);
  // The names our reader lists, in order.
  std::vector<std::string> ListedNames(const std::string& archive);

  // The boxes shown so far, as "caption|text".
  std::vector<std::string> Boxes() const;

  testing_support::TempDir dir_;

 private:
  int folders_ = 0;
  std::string previous_directory_;
};

}  // namespace zip_writer_test
