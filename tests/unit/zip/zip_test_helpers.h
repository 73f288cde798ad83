// Helpers of the ZIP reader's tests: a builder of small archives made byte by byte, the
// reset of every state the reader touches, and shortcuts for listing and extracting.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "archives/zip/zip_reader.h"
#include "test_files.h"

namespace zip_testing {

// 2003-07-14 10:30:20 in the MS-DOS fields.
inline constexpr std::uint16_t kDate2003 = (23 << 9) | (7 << 5) | 14;
inline constexpr std::uint16_t kTime103020 = (10 << 11) | (30 << 5) | 10;

struct CraftedMember {
  std::string name;
  std::string data;  // the member's data as stored
  std::uint16_t method = 0;
  std::uint16_t flags = 0;
  std::optional<std::string> original;           // for the CRC-32 and size; default: data
  std::optional<std::uint32_t> crc;              // overrides the CRC-32 of `original`
  std::optional<std::uint32_t> compressed_size;  // overrides data.size()
  std::uint16_t date = kDate2003;
  std::uint16_t time = kTime103020;
  std::string extra;
};

// Local headers with their data, then a central directory and its end record.
std::string BuildZip(const std::vector<CraftedMember>& members, bool with_central = true);

// Local seconds of a calendar date, as the reader gives them to files.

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
  // The listing lines of an archive.
  std::vector<std::string> List(const std::string& path, int* result = nullptr);
  // Extracts everything into out/ of the scratch folder; returns the reader's result.
  int ExtractAll(const std::string& path);
  std::string OutPath(const std::string& relative) const;
  // The boxes shown so far, as "caption|text".
  std::vector<std::string> Boxes() const;

  testing_support::TempDir dir_;
  std::string out_;
};

}  // namespace zip_testing
