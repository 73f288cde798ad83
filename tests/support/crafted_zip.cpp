/*
 * Builds a ZIP archive in one pass over the members. Each member's local header and data go into
 * out, while its central directory entry collects in a second string. That string is appended with
 * the end record once all offsets are known. FieldsOf settles the CRC and sizes, and
 * PutSharedFields writes the run of fields both records share.
 */
#include "crafted_zip.h"

#include "engine/crc32.h"
#include "test_files.h"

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
  // The CRC and the uncompressed size come from original when it is set, and the compressed size
  // comes from the stored data, so a test can make them disagree.
  const std::string& original = m.original ? *m.original : m.data;
  Fields f{};
  f.crc = m.crc ? *m.crc : engine::Crc32(0, original.data(), original.size());
  f.compressed = m.compressed_size ? *m.compressed_size : static_cast<std::uint32_t>(m.data.size());
  f.uncompressed = static_cast<std::uint32_t>(original.size());
  return f;
}

constexpr std::uint32_t kVersion = 20;

// The fields a local header and a central directory entry share, in their common order:
// version needed to extract up to the name's length.
void PutSharedFields(std::string& out, const CraftedMember& m, const Fields& f) {
  PutLittleEndian16(out, kVersion);
  PutLittleEndian16(out, m.flags);
  PutLittleEndian16(out, m.method);
  PutLittleEndian16(out, m.time);
  PutLittleEndian16(out, m.date);
  PutLittleEndian32(out, f.crc);
  PutLittleEndian32(out, f.compressed);
  PutLittleEndian32(out, f.uncompressed);
  PutLittleEndian16(out, static_cast<std::uint32_t>(m.name.size()));
}

}  // namespace

std::string BuildZip(const std::vector<CraftedMember>& members, bool with_central,
                     std::uint32_t base) {
  std::string out;
  std::string central;
  for (const CraftedMember& m : members) {
    const Fields f = FieldsOf(m);
    // The offset is taken before the local header is appended, so it points at that header's
    // signature, shifted by base.
    const std::uint32_t offset = base + static_cast<std::uint32_t>(out.size());
    out += "PK\x03\x04";
    PutSharedFields(out, m, f);
    PutLittleEndian16(out, static_cast<std::uint32_t>(m.extra.size()));
    out += m.name + m.extra + m.data;

    central += "PK\x01\x02";
    PutLittleEndian16(central, m.made_by);
    PutSharedFields(central, m, f);
    PutLittleEndian16(central, static_cast<std::uint32_t>(m.central_extra.size()));
    // The 3 matches the three-byte comment c/m added after the name and the extra field.
    PutLittleEndian16(central, 3);  // a comment, which the walk skips
    PutLittleEndian16(central, 0);  // disk
    PutLittleEndian16(central, 0);  // internal attributes
    PutLittleEndian32(central, m.external_attributes);
    PutLittleEndian32(central, offset);
    central += m.name + m.central_extra + "c/m";
  }
  if (!with_central) return out;
  const std::uint32_t central_offset = base + static_cast<std::uint32_t>(out.size());
  out += central;
  out += "PK\x05\x06";
  // The end record holds disk numbers 0, then the entry count twice (this disk and the total), the
  // directory's size and offset, and a comment length of 7 for the seven bytes of comment.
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

}  // namespace zip_testing
