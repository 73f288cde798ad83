// Shared helpers of the TAR tests: a clean state per test, archives built block by block with
// an encoder of their own, committed fixtures copied to scratch space, and the peer tools.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "archives/tar/tar_archive.h"
#include "scripted_host.h"
#include "test_files.h"

namespace tar_test {

// Every test starts from a fresh process state and works in its own scratch folder.
class TarTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // `relative` ('/' between components) below the scratch folder.
  std::string Path(const std::string& relative) const;
  // A copy of tests/fixtures/tar/<name> in the scratch folder (listing changes attributes).
  std::string CopyFixture(const std::string& name) const;
  // Runs `body` with the scratch sub-folder `relative` as the current directory.
  void InFolder(const std::string& relative, const std::function<void()>& body) const;

  testing_support::TempDir dir_;
  std::string previous_directory_;
};

struct Member {
  std::string name;
  std::string data;
  char type = '0';
  std::string link;
  std::uint32_t mode = 0644;
  std::int64_t mtime = 1078495620;  // 5 March 2004 14:07 UTC
  bool long_name_record = false;    // precede with an 'L' record carrying the whole name
  std::int64_t size_field = -1;     // the size written in the header (-1: data size)
};

// One 512-byte header with a valid (unsigned) checksum.
std::string HeaderBlock(const Member& m);
// Header(s) and data of one member, padded to whole blocks.
std::string MemberBlocks(const Member& m);
// Members, an end block, zero padding to a whole number of records.
std::string BuildArchive(const std::vector<Member>& members);
// Pads to a multiple of 10,240 bytes with zeros.
std::string PadToRecord(std::string bytes);

// The listing lines of an archive, listed into a fresh entry list.
std::vector<std::string> ListLines(const std::string& archive);
// The entries of an archive, listed into a fresh entry list.
archives::EntryList ListEntries(const std::string& archive);
// The names (column 33 on) of listing lines.
std::vector<std::string> Names(const std::vector<std::string>& lines);
// The names of entries.
std::vector<std::string> Names(const archives::EntryList& entries);

// Peer tools (Linux only).
bool HaveTool(const std::string& name);
int RunShell(const std::string& command);

std::int64_t ModifyTime(const std::string& path);

}  // namespace tar_test
