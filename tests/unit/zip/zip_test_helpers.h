// Helpers of the ZIP reader's tests: the bits of the old methods' streams, the reset of every
// state the reader touches, and shortcuts for listing and extracting (the archives
// themselves are made by crafted_zip.h).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/extract_options.h"
#include "archives/zip/zip_reader.h"
#include "crafted_zip.h"
#include "test_files.h"

namespace zip_testing {

// Bits packed least significant first, as the old ZIP methods read them.
class BitWriter {
 public:
  void Put(std::uint32_t value, int bits);
  // A code of a tree sent bit-inverted, most significant bit first.
  void PutInvertedCode(std::uint32_t code, int bits);
  std::string Finish();

 private:
  std::string bytes_;
  std::uint32_t buffer_ = 0;
  int count_ = 0;
};

class ZipTest : public ::testing::Test {
 protected:
  void SetUp() override;
  // Writes `bytes` as `name` in the scratch folder and returns its path.
  std::string WriteArchive(const std::string& name, const std::string& bytes);
  // The listing lines of an archive; what the listing found stays in listing_.
  std::vector<std::string> List(const std::string& path, int* result = nullptr);
  // Extracts everything as options_ say (into out/ of the scratch folder, directories kept);
  // 1 when the walk stopped on an error.
  int ExtractAll(const std::string& path);
  std::string OutPath(const std::string& relative) const;
  // The boxes shown so far, as "caption|text".
  std::vector<std::string> Boxes() const;

  testing_support::TempDir dir_;
  std::string out_;
  archives::ExtractOptions options_;
  zip::ZipListing listing_;
};

}  // namespace zip_testing
