#include <cstring>
#include <new>

#include "archives/tar/tar_header.h"
#include "archives/tar/tar_messages.h"
#include "archives/tar/tar_record.h"

namespace tar {
namespace {

constexpr const char* kLongNameCut = " Bad EOF on TAR ! ";
constexpr char kMagic[] = "ustar  ";  // with its NUL: 8 bytes
static_assert(sizeof kMagic == 8);

std::string FieldText(const std::uint8_t* field, std::size_t width) {
  const char* text = reinterpret_cast<const char*>(field);
  return std::string(text, strnlen(text, width));
}

// Reads the data of an 'L' or 'K' record into `target`; false when it cannot be held.
bool ReadLongText(Operation& op, std::int64_t size, std::optional<std::string>& target) {
  TarArchive& ar = op.archive;
  target.reset();
  if (size > kMaxLongNameBytes) {
    TarReportArchiveFault(op, kNoMemoryText, "", "");
    ar.abandoned = true;
    return false;
  }
  std::string data;
  std::int64_t remaining = size;
  while (remaining > 0) {
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) {
      TarReportArchiveFault(op, kLongNameCut, "", "");
      break;
    }
    const auto piece = static_cast<std::size_t>(remaining < 512 ? remaining : 512);
    data.append(reinterpret_cast<const char*>(b), piece);
    TarUseBlock(op, b);
    ar.header_bytes += static_cast<std::int64_t>(kBlockSize);
    remaining -= static_cast<std::int64_t>(kBlockSize);
  }
  target = FieldText(reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
  return true;
}

}  // namespace

int TarReadHeader(Operation& op) {
  TarArchive& ar = op.archive;
  ar.header_bytes = 0;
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
    b[kNameWidth - 1] = 0;

    if (type == 'L' || type == 'K') {
      TarUseBlock(op, b);
      if (!ReadLongText(op, ar.status.size,
                        type == 'L' ? ar.pending_long_name : ar.pending_long_link))
        return -1;
      continue;
    }
    ar.member_name = ar.pending_long_name ? *ar.pending_long_name
                                          : FieldText(b + kNameOffset, kNameWidth);
    ar.link_name = ar.pending_long_link ? *ar.pending_long_link
                                        : FieldText(b + kLinknameOffset, kLinknameWidth);
    ar.pending_long_name.reset();
    ar.pending_long_link.reset();
    return 1;
  }
}

void TarDecodeHeader(Operation& op, const std::uint8_t* header, bool want_owner) {
  MemberStatus& st = op.archive.status;
  st.mode = static_cast<std::uint32_t>(FromOctalField(kSmallWidth, header + kModeOffset));
  st.mtime = FromOctalField(kWideWidth, header + kMtimeOffset);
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
