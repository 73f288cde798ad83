#include "zip_test_helpers.h"

#include <ctime>

#include "archives/common/archive_settings.h"
#include "engine/crc32.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"
#include "treatment/state.h"

namespace zip_testing {
namespace {

using testing_support::PutLittleEndian16;
using testing_support::PutLittleEndian32;

struct Fields {
  std::uint32_t crc;
  std::uint32_t compressed;
  std::uint32_t uncompressed;
};

Fields FieldsOf(const CraftedMember& m) {
  const std::string& original = m.original ? *m.original : m.data;
  Fields f{};
  f.crc = m.crc ? *m.crc : engine::Crc32(0, original.data(), original.size());
  f.compressed = m.compressed_size ? *m.compressed_size : static_cast<std::uint32_t>(m.data.size());
  f.uncompressed = static_cast<std::uint32_t>(original.size());
  return f;
}

}  // namespace

std::string BuildZip(const std::vector<CraftedMember>& members, bool with_central) {
  std::string out;
  std::string central;
  for (const CraftedMember& m : members) {
    const Fields f = FieldsOf(m);
    const std::uint32_t offset = static_cast<std::uint32_t>(out.size());
    out += "PK\x03\x04";
    PutLittleEndian16(out, 20);
    PutLittleEndian16(out, m.flags);
    PutLittleEndian16(out, m.method);
    PutLittleEndian16(out, m.time);
    PutLittleEndian16(out, m.date);
    PutLittleEndian32(out, f.crc);
    PutLittleEndian32(out, f.compressed);
    PutLittleEndian32(out, f.uncompressed);
    PutLittleEndian16(out, static_cast<std::uint32_t>(m.name.size()));
    PutLittleEndian16(out, static_cast<std::uint32_t>(m.extra.size()));
    out += m.name + m.extra + m.data;

    central += "PK\x01\x02";
    PutLittleEndian16(central, 20);
    PutLittleEndian16(central, 20);
    PutLittleEndian16(central, m.flags);
    PutLittleEndian16(central, m.method);
    PutLittleEndian16(central, m.time);
    PutLittleEndian16(central, m.date);
    PutLittleEndian32(central, f.crc);
    PutLittleEndian32(central, f.compressed);
    PutLittleEndian32(central, f.uncompressed);
    PutLittleEndian16(central, static_cast<std::uint32_t>(m.name.size()));
    PutLittleEndian16(central, 0);
    PutLittleEndian16(central, 3);  // a comment, which the walk skips
    PutLittleEndian16(central, 0);
    PutLittleEndian16(central, 0);
    PutLittleEndian32(central, 0);
    PutLittleEndian32(central, offset);
    central += m.name + "c/m";
  }
  if (!with_central) return out;
  const std::uint32_t central_offset = static_cast<std::uint32_t>(out.size());
  out += central;
  out += "PK\x05\x06";
  PutLittleEndian16(out, 0);
  PutLittleEndian16(out, 0);
  PutLittleEndian16(out, static_cast<std::uint32_t>(members.size()));
  PutLittleEndian16(out, static_cast<std::uint32_t>(members.size()));
  PutLittleEndian32(out, static_cast<std::uint32_t>(central.size()));
  PutLittleEndian32(out, central_offset);
  PutLittleEndian16(out, 7);
  out += "comment";
  return out;
}

void BitWriter::Put(std::uint32_t value, int bits) {
  buffer_ |= (value & ((1u << bits) - 1)) << count_;
  count_ += bits;
  while (count_ >= 8) {
    bytes_ += static_cast<char>(buffer_ & 0xFF);
    buffer_ >>= 8;
    count_ -= 8;
  }
}

void BitWriter::PutInvertedCode(std::uint32_t code, int bits) {
  for (int i = bits - 1; i >= 0; --i) Put(((code >> i) & 1) ^ 1, 1);
}

std::string BitWriter::Finish() {
  if (count_ > 0) bytes_ += static_cast<char>(buffer_ & 0xFF);
  buffer_ = 0;
  count_ = 0;
  return bytes_;
}

void ZipTest::SetUp() {
  scripted::Reset();
  engine::ResetIo();
  treatment::ResetTreatmentState();
  zip::ResetZipReader();
  archives::ResetArchiveSettings();
  out_ = dir_.File("out");
  files::MakeDirectory(out_);
  zip::zip_reader.destination = out_;
}

std::string ZipTest::WriteArchive(const std::string& name, const std::string& bytes) {
  const std::string path = dir_.File(name);
  testing_support::WriteFile(path, bytes);
  return path;
}

std::vector<std::string> ZipTest::List(const std::string& path, int* result) {
  std::vector<std::string> lines;
  const int r = zip::ListZipArchive(path, lines);
  if (result != nullptr) *result = r;
  return lines;
}

int ZipTest::ExtractAll(const std::string& path) {
  return zip::ExtractZipArchive(path);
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
