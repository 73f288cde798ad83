/*
 * BitWriter packs values into bytes least significant bit first. ZipTest gives each test a scratch
 * folder with an out/ directory, fresh extract options and a reset scripted host. Its wrappers
 * turn the reader's failure flags into 0 or 1 and its boxes into strings.
 */
#include "zip_test_helpers.h"

#include <ctime>

#include "archive_events.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"

namespace zip_testing {

void BitWriter::Put(std::uint32_t value, int bits) {
  // count_ is under 8 on entry, so up to 24 bits keep the buffer within 32. Bytes leave from the
  // low end, so Put(5,3) followed by Put(1,5) yields the byte 0x0D.
  buffer_ |= (value & ((1u << bits) - 1)) << count_;
  count_ += bits;
  while (count_ >= 8) {
    bytes_ += static_cast<char>(buffer_ & 0xFF);
    buffer_ >>= 8;
    count_ -= 8;
  }
}

void BitWriter::PutInvertedCode(std::uint32_t code, int bits) {
  // Code 0b10 in 2 bits puts 0, then 1.
  for (int i = bits - 1; i >= 0; --i) Put(((code >> i) & 1) ^ 1, 1);
}

std::string BitWriter::Finish() {
  // The last partial byte is padded with zero bits.
  if (count_ > 0) bytes_ += static_cast<char>(buffer_ & 0xFF);
  buffer_ = 0;
  count_ = 0;
  return bytes_;
}

void ZipTest::SetUp() {
  scripted::Reset();
  out_ = dir_.File("out");
  files::MakeDirectory(out_);
  options_ = archives::ExtractOptions{};
  options_.destination = out_;
}

std::string ZipTest::WriteArchive(const std::string& name, const std::string& bytes) {
  const std::string path = dir_.File(name);
  testing_support::WriteFile(path, bytes);
  return path;
}

std::vector<std::string> ZipTest::List(const std::string& path, int* result) {
  std::vector<std::string> lines;
  listing_ = zip::ListZipArchive(path, lines, testing_support::Boxes());
  if (result != nullptr) *result = listing_.failed ? 1 : 0;
  return lines;
}

int ZipTest::ExtractAll(const std::string& path) {
  return zip::ExtractZipArchive(path, options_, testing_support::Boxes()).archive_failed ? 1 : 0;
}

std::string ZipTest::OutPath(const std::string& relative) const {
  std::string path = out_;
  path += host::PathSeparator();
  for (char c : relative) path += c == '/' ? host::PathSeparator() : c;
  return path;
}

std::vector<std::string> ZipTest::Boxes() const {
  std::vector<std::string> boxes;
  for (const auto& box : scripted::Current().boxes) boxes.push_back(box.caption + "|" + box.text);
  return boxes;
}

}  // namespace zip_testing
