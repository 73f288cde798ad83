// Common ground for the split tests: a clean scripted host and split state, a folder for the
// sources and pieces, and a temporary directory of the test's own for the joined files.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>

#include "scripted_host.h"
#include "temp_override.h"
#include "test_files.h"

namespace split_testing {

// A piece file taken apart by its byte offsets, independently of the code under test.
struct RawPiece {
  std::string signature;
  std::string name;
  int piece_number = 0;
  int piece_count = 0;
  std::string data;
};
RawPiece ReadRawPiece(const std::string& path);

// Writes a piece file by hand (for pieces the splitter would never write).
void WriteRawPiece(const std::string& path, const std::string& name, int piece_number,
                   int piece_count, const std::string& data);

class SplitTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // The joined file's path in the test's temporary directory.
  std::string JoinedPath(const std::string& name) const;

  testing_support::TempDir work_;
  testing_support::TempDir temp_;

 private:
  std::optional<testing_support::TempDirectoryOverride> temp_override_;
};

}  // namespace split_testing
