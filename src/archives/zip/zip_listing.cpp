#include <array>
#include <cstdio>

#include "archives/zip/zip_internal.h"

namespace zip {
namespace {

constexpr std::uint8_t kFlagEnciphered = 0x01;
constexpr const char* kLineFormat = "%8u%8u%6u Kb%6u Kb %.2d/%.2d/%.2d %.2d:%.2d %6s %-s";
// Sizes, Kb, date, time, method and the blanks between them, plus the stored name.
constexpr std::size_t kLineBufferSize = 96 + kNameMax + 1;

unsigned KbRoundedUp(std::uint32_t bytes) {
  return static_cast<unsigned>((static_cast<std::uint64_t>(bytes) + 1023) / 1024);
}

}  // namespace

const char* MethodName(const Member& member) {
  static constexpr std::array<const char*, 9> kNames = {
      "stored", "shrink", "reduce", "reduce", "reduce", "reduce", "Implod", "Tokeni", "deflat"};
  if (member.flags & kFlagEnciphered) return "crypte";
  if (member.method < kNames.size()) return kNames[member.method];
  return "unknow";
}

std::string FormatListingLine(const Member& member) {
  std::array<char, kLineBufferSize> line{};
  const int day = member.date & 0x1F;
  const int month = (member.date >> 5) & 0x0F;
  const int year = ((member.date >> 9) + 1980) % 100;
  const int hour = member.time >> 11;
  const int minute = (member.time >> 5) & 0x3F;
  std::snprintf(line.data(), line.size(), kLineFormat,
                static_cast<unsigned>(member.compressed_size),
                static_cast<unsigned>(member.uncompressed_size),
                KbRoundedUp(member.compressed_size), KbRoundedUp(member.uncompressed_size), day,
                month, year, hour, minute, MethodName(member), member.name.c_str());
  return line.data();
}

}  // namespace zip
