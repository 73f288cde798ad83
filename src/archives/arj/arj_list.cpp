// The listing: one fixed-column line per member for the explorer's entry list.
#include <array>
#include <cstdio>

#include "archives/arj/arj.h"
#include "archives/arj/arj_date.h"
#include "archives/arj/arj_walk.h"

namespace arj {
namespace {

constexpr const char* kLineFormat = "%8u%8u%6u Kb%6u Kb %s %s %-s";
constexpr const char* kDateFormat = "%.2d/%.2d/%.2d %02u:%02u";
constexpr const char* kGarbledName = "crypte";
constexpr std::array<const char*, 5> kMethodNames = {"stored", "compr1", "compr2", "compr3",
                                                     "unknow"};
constexpr std::uint8_t kGarbledFlag = 0x01;

// Six characters, like the named methods, so that the name stays in its column.
std::string MethodName(const MemberHeader& header) {
  if (header.flags & kGarbledFlag) return kGarbledName;
  if (header.method < kMethodNames.size()) return kMethodNames[header.method];
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "mth%03u", static_cast<unsigned>(header.method));
  return name.data();
}

unsigned KibRoundedUp(std::uint32_t bytes) {
  return static_cast<unsigned>((static_cast<std::uint64_t>(bytes) + 1023) / 1024);
}

std::string ListingLine(const MemberHeader& header) {
  const MemberDate date = DecodeMemberDate(header);
  std::array<char, 32> date_text{};
  std::snprintf(date_text.data(), date_text.size(), kDateFormat, date.day, date.month,
                date.year % 100, static_cast<unsigned>(date.hour),
                static_cast<unsigned>(date.minute));
  const std::string method = MethodName(header);
  std::array<char, 128 + kNameBufferSize> line{};
  std::snprintf(
      line.data(), line.size(), kLineFormat, static_cast<unsigned>(header.compressed_size),
      static_cast<unsigned>(header.original_size), KibRoundedUp(header.compressed_size),
      KibRoundedUp(header.original_size), date_text.data(), method.c_str(), header.name.c_str());
  return line.data();
}

}  // namespace

int ListArjArchive(const std::string& path, std::vector<std::string>& entries) {
  if (!BeginArjWalk(path)) return state.not_arj ? -1 : 1;
  while (NextArjMember()) entries.push_back(ListingLine(state.header));
  EndArjWalk();
  return state.boxes_shown == 0 ? 0 : 1;
}

}  // namespace arj
