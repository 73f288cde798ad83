// The listing: one entry per member, and its fixed-column line.
#include <array>
#include <cstdio>
#include <memory>

#include "archives/arj/arj.h"
#include "archives/arj/arj_date.h"
#include "archives/arj/arj_state.h"
#include "archives/arj/arj_walk.h"

namespace arj {
namespace {

// The packed and original sizes take 8 columns each, then both sizes in KiB take 6 columns each,
// then the date, the method name and the name.
constexpr const char* kLineFormat = "%8u%8u%6u Kb%6u Kb %s %s %-s";
constexpr const char* kDateFormat = "%.2d/%.2d/%.2d %02u:%02u";
constexpr const char* kGarbledName = "crypte";
constexpr std::array<const char*, 5> kMethodNames = {"stored", "compr1", "compr2", "compr3",
                                                     "unknow"};
constexpr std::uint8_t kGarbledFlag = 0x01;
constexpr std::uint8_t kDirectoryType = 3;

// Example: 0 bytes gives 0, 1 and 1024 give 1, and 1025 gives 2.
unsigned KibRoundedUp(std::uint64_t bytes) {
  return static_cast<unsigned>((bytes + 1023) / 1024);
}

archives::Entry EntryOf(const MemberHeader& header) {
  archives::Entry entry;
  entry.name = header.name;
  entry.size = header.original_size;
  entry.packed = header.compressed_size;
  entry.time = DecodeMemberDate(header);
  entry.method = header.method;
  // Bit 0 of the flags marks a garbled member. Its method then lists as "crypte".
  entry.enciphered = (header.flags & kGarbledFlag) != 0;
  if (header.file_type == kDirectoryType) entry.kind = archives::EntryKind::kDirectory;
  return entry;
}

// Walks `input`, or the file at `path` when there is none.
int ListMembers(archives::ArchiveInput* input, const std::string& path, bool probe,
                archives::EntryList& entries, archives::Events& events, Summary& summary) {
  // ArjState holds the dictionary and data buffer arrays, so it is allocated on the heap rather
  // than on the stack.
  const auto state = std::make_unique<ArjState>();
  state->input = input;
  state->archive_path = path;
  state->probe = probe;
  state->events = &events;
  int result = 1;
  if (BeginArjWalk(*state)) {
    while (NextArjMember(*state)) entries.push_back(EntryOf(state->header));
    EndArjWalk(*state);
    // The result is 0 for a walk with no reported problems and 1 otherwise. It is -1 only when the
    // walk could not begin and left summary.not_arj set.
    result = state->problems_reported == 0 ? 0 : 1;
  } else if (state->summary.not_arj) {
    result = -1;
  }
  // The summary is copied back whether or not the walk began.
  summary = state->summary;
  return result;
}

}  // namespace

// Six characters, like the named methods, so that the name stays in its column.
std::string MethodName(const archives::Entry& entry) {
  if (entry.enciphered) return kGarbledName;
  // Methods 0 to 4 have names. Any other method is shown as "mth" and three digits; for example, 7
  // gives "mth007".
  if (entry.method >= 0 && static_cast<std::size_t>(entry.method) < kMethodNames.size())
    return kMethodNames[static_cast<std::size_t>(entry.method)];
  std::array<char, 16> name{};
  std::snprintf(name.data(), name.size(), "mth%03u", static_cast<unsigned>(entry.method));
  return name.data();
}

std::string FormatListingLine(const archives::Entry& entry) {
  const archives::EntryTime& t = entry.time;
  std::array<char, 32> date_text{};
  // Day comes before month, and the year keeps two digits: 1997 gives 97.
  std::snprintf(date_text.data(), date_text.size(), kDateFormat, t.day, t.month, t.year % 100,
                static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute));
  const std::string method = MethodName(entry);
  // The buffer is sized for the fixed columns plus the longest name buffer. snprintf cuts off
  // anything longer.
  std::array<char, 128 + kNameBufferSize> line{};
  std::snprintf(line.data(), line.size(), kLineFormat, static_cast<unsigned>(entry.packed),
                static_cast<unsigned>(entry.size), KibRoundedUp(entry.packed),
                KibRoundedUp(entry.size), date_text.data(), method.c_str(), entry.name.c_str());
  return line.data();
}

int ListArjArchive(archives::ArchiveInput& input, const std::string& path, bool probe,
                   archives::EntryList& entries, archives::Events& events, Summary& summary) {
  return ListMembers(&input, path, probe, entries, events, summary);
}

int ListArjArchive(const std::string& path, bool probe, archives::EntryList& entries,
                   archives::Events& events, Summary& summary) {
  return ListMembers(nullptr, path, probe, entries, events, summary);
}

int ListArjArchive(const std::string& path, std::vector<std::string>& lines,
                   archives::Events& events) {
  archives::EntryList entries;
  Summary summary;
  // Probe is false, so an archive that is not ARJ is reported.
  const int result = ListArjArchive(path, false, entries, events, summary);
  // Lines are built from whatever entries were gathered, even when the result is not 0.
  archives::AppendListingLines(entries, FormatListingLine, lines);
  return result;
}

}  // namespace arj
