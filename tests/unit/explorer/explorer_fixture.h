// What the explorer's tests with real archives share: every subsystem reset, a scratch
// directory that is also the temporary directory, and small archives made on the spot.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "explorer/command_state.h"
#include "explorer/model.h"
#include "test_files.h"

namespace explorer_test {

// Makes `m` a TAR model and appends an entry named `name`.
void AddTarEntry(explorer::Model& m, const std::string& name);

// The ustar header block of a regular member of `size` bytes, dated 14/11/23 22:13 UTC.
std::string TarHeader(const std::string& name, std::uint64_t size);

// A ustar archive of regular members, written byte by byte.
std::string TarBytes(const std::vector<std::pair<std::string, std::string>>& members);

class ExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A file of the scratch directory.
  std::string Path(const std::string& name) const { return dir_.File(name); }
  // A file of the temporary directory the explorer uses.
  std::string Temp(const std::string& name) const { return temp_.File(name); }
  // A file of the explorer's work folder in it (the first made there).
  std::string Work(const std::string& name) const;
  std::string WriteTar(const std::string& name,
                       const std::vector<std::pair<std::string, std::string>>& members);
  // Compresses `path` with the single-file treatment and gives the result the name `name`.
  std::string Gzipped(const std::string& path, const std::string& name);
  // OpenArchive, ListArchive and RebuildView as the explorer does at start.
  bool Open(explorer::Model& m, const std::string& path);
  std::vector<std::string> TempNames() const;
  std::vector<std::string> WorkNames() const;
  void ResetEverything();

  testing_support::TempDir dir_;
  testing_support::TempDir temp_;
  // What the explorer under test hands its commands, as its face would.
  explorer::CommandState commands_;

 private:
  std::string previous_directory_;
  std::string previous_temp_;
};

}  // namespace explorer_test
