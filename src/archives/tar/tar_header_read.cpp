#include <cstring>
#include <new>

#include "archives/tar/tar_header.h"
#include "archives/tar/tar_messages.h"
#include "archives/tar/tar_record.h"

namespace tar {
namespace {

constexpr char kMagic[] = "ustar  ";  // with its NUL: 8 bytes
static_assert(sizeof kMagic == 8);
// The POSIX magic "ustar" and its NUL: such a header may split a long name into a prefix
// and the name field, which then holds 100 bytes without a NUL.
constexpr char kPosixMagic[] = "ustar";
constexpr std::size_t kPrefixOffset = 345;
constexpr std::size_t kPrefixWidth = 155;

std::string FieldText(const std::uint8_t* field, std::size_t width) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, width));
}

bool IsPosixHeader(const std::uint8_t* header) {
  return std::memcmp(header + kMagicOffset, kPosixMagic, sizeof kPosixMagic) == 0;
}

// The name a header holds: its prefix, when it has one, before the name field.
std::string HeaderName(const std::uint8_t* header) {
  std::string name = FieldText(header + kNameOffset, kNameWidth);
  if (!IsPosixHeader(header)) return name;
  const std::string prefix = FieldText(header + kPrefixOffset, kPrefixWidth);
  return prefix.empty() ? name : prefix + '/' + name;
}

// Reads the `size` bytes of data of a header record into `data` (fewer when the archive
// ends first, after a report); false when they cannot be held (`limit`).
bool ReadRecordData(Operation& op, std::int64_t size, std::int64_t limit, std::string& data) {
  TarArchive& ar = op.archive;
  if (size > limit) {
    TarReport(op, {.code = archives::ProblemCode::kTarNoMemory});
    ar.abandoned = true;
    return false;
  }
  std::int64_t remaining = size;
  while (remaining > 0) {
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) {
      TarReport(op, {.code = archives::ProblemCode::kTarLongNameCut});
      break;
    }
    const auto piece = static_cast<std::size_t>(remaining < 512 ? remaining : 512);
    data.append(reinterpret_cast<const char*>(b), piece);
    TarUseBlock(op, b);
    ar.header_bytes += static_cast<std::int64_t>(kBlockSize);
    remaining -= static_cast<std::int64_t>(kBlockSize);
  }
  return true;
}

// Reads the data of an 'L' or 'K' record into `target`; false when it cannot be held.
bool ReadLongText(Operation& op, std::int64_t size, std::optional<std::string>& target) {
  target.reset();
  std::string data;
  if (!ReadRecordData(op, size, kMaxLongNameBytes, data)) return false;
  target = FieldText(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  return true;
}

// Reads an extended header's records into the global ones or the next member's; false when
// they cannot be held.
bool ReadExtendedHeader(Operation& op, std::int64_t size, bool global) {
  std::string data;
  if (!ReadRecordData(op, size, kMaxExtendedHeaderBytes, data)) return false;
  TarArchive& ar = op.archive;
  ParsePaxRecords(data, global, global ? ar.global_pax : ar.pending_pax);
  return true;
}

// Sets the member of the header `b` from it and from the records read before it.
void TakeMember(TarArchive& ar, const std::uint8_t* b) {
  const PaxRecords& own = ar.pending_pax;
  const PaxRecords& global = ar.global_pax;
  const std::optional<std::string> path =
      own.sparse.name ? own.sparse.name : PaxValue(own.path, global.path);
  const std::optional<std::string> link = PaxValue(own.linkpath, global.linkpath);
  ar.member_name = path ? *path : ar.pending_long_name ? *ar.pending_long_name : HeaderName(b);
  ar.link_name = link                   ? *link
                 : ar.pending_long_link ? *ar.pending_long_link
                                        : FieldText(b + kLinknameOffset, kLinknameWidth);
  const std::optional<std::int64_t> size = PaxValue(own.size, global.size);
  if (size && Typeflag(b) != '1') ar.status.size = *size;
  ar.pax_mtime = PaxValue(own.mtime, global.mtime);
  if (own.sparse.present) ar.pax_sparse = own.sparse;
  ar.pending_long_name.reset();
  ar.pending_long_link.reset();
  ar.pending_pax = PaxRecords{};
}

}  // namespace

int TarReadHeader(Operation& op) {
  TarArchive& ar = op.archive;
  ar.header_bytes = 0;
  ar.pax_mtime.reset();
  ar.pax_sparse.reset();
  ar.global_inside_header = false;
  for (;;) {
    if (ar.abandoned) return -1;
    std::uint8_t* b = TarNextBlock(op);
    ar.header_bytes += static_cast<std::int64_t>(kBlockSize);
    if (b == nullptr) {
      ar.current_header = nullptr;
      return -1;
    }
    ar.current_header = b;
    std::int64_t unsigned_sum = 0;
    std::int64_t signed_sum = 0;
    HeaderSums(b, unsigned_sum, signed_sum);
    if (unsigned_sum == 0) return 2;
    const std::int64_t stored = FromOctalField(kSmallWidth, b + kChecksumOffset);
    if (stored != unsigned_sum + 256 && stored != signed_sum + 256) return 0;

    const char type = Typeflag(b);
    const std::int64_t size = type == '1' ? 0 : FromOctalField(kWideWidth, b + kSizeOffset);
    ar.status.size = size < 0 ? 0 : size;
    if (!IsPosixHeader(b)) b[kNameWidth - 1] = 0;

    if (type == 'L' || type == 'K') {
      TarUseBlock(op, b);
      if (!ReadLongText(op, ar.status.size,
                        type == 'L' ? ar.pending_long_name : ar.pending_long_link))
        return -1;
      continue;
    }
    if (type == 'x' || type == 'g') {
      TarUseBlock(op, b);
      const bool global = type == 'g';
      // A global header belongs to no member: a deletion leaves it where it is.
      if (global && ar.header_bytes > static_cast<std::int64_t>(kBlockSize))
        ar.global_inside_header = true;
      if (!ReadExtendedHeader(op, ar.status.size, global)) return -1;
      if (global && !ar.global_inside_header) ar.header_bytes = 0;
      continue;
    }
    TakeMember(ar, b);
    return 1;
  }
}

void TarDecodeHeader(Operation& op, const std::uint8_t* header, bool want_owner) {
  MemberStatus& st = op.archive.status;
  st.mode = static_cast<std::uint32_t>(FromOctalField(kSmallWidth, header + kModeOffset));
  st.mtime = op.archive.pax_mtime.value_or(FromOctalField(kWideWidth, header + kMtimeOffset));
  st.device = 0;
  const bool magic = std::memcmp(header + kMagicOffset, kMagic, sizeof kMagic) == 0;
  if (!magic || want_owner) {
    st.uid = static_cast<std::uint32_t>(FromOctalField(kSmallWidth, header + kUidOffset));
    st.gid = static_cast<std::uint32_t>(FromOctalField(kSmallWidth, header + kGidOffset));
  }
  const char type = Typeflag(header);
  if (magic && (type == '3' || type == '4')) {
    const std::int64_t major = FromOctalField(kSmallWidth, header + kDevMajorOffset);
    const std::int64_t minor = FromOctalField(kSmallWidth, header + kDevMinorOffset);
    st.device = static_cast<std::uint32_t>(major * 256 + minor);
  }
}

}  // namespace tar
