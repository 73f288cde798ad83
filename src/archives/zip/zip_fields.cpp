/*
 * Finds extra fields, reads exact byte counts from an archive, and widens ZIP64-marked fields one
 * after another from a single extra field's data.
 */
#include "archives/zip/zip_fields.h"

namespace zip {

namespace {
const std::uint8_t* Bytes(std::string_view text) {
  return reinterpret_cast<const std::uint8_t*>(text.data());
}
}  // namespace

std::optional<std::string_view> FindExtraField(std::string_view extra, std::uint16_t id) {
  while (extra.size() >= 4) {
    const std::uint16_t field = Le16(Bytes(extra));
    const std::size_t size = Le16(Bytes(extra) + 2);
    // The loop keeps at least four bytes, so this cannot wrap; a 10-byte list declaring 8 data
    // bytes has 6 left and yields nothing.
    if (size > extra.size() - 4) return std::nullopt;
    if (field == id) return extra.substr(4, size);
    extra.remove_prefix(4 + size);
  }
  return std::nullopt;
}

bool ReadExact(archives::ArchiveInput& input, void* buffer, std::size_t count) {
  return archives::ReadFully(input, buffer, count) == count;
}

bool Zip64Fields::Widen(std::uint64_t& field) {
  // Only marked fields take eight bytes, so calls must follow the format's field order.
  if (field != kZip64Marker) return true;
  if (!data_ || data_->size() < used_ + 8) return false;
  field = Le64(Bytes(*data_) + used_);
  used_ += 8;
  return true;
}

}  // namespace zip
