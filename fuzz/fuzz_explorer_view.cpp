// The explorer's RebuildView on arbitrary entry names, then a walk through the virtual
// directories it finds (entering, going up, back to the root), checking that every item the
// view reports can be read.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "explorer/model.h"

namespace {

void CheckView(const explorer::Model& m) {
  const int items = explorer::ItemCount(m);
  for (int i = 0; i < items; ++i) {
    explorer::ItemText(m, i);
    if (explorer::IsFileItem(m, i) != (i >= explorer::DirectoryCount(m))) std::abort();
    if (explorer::IsFileItem(m, i)) {
      explorer::LastComponent(explorer::ItemPath(m, i));
      explorer::InfoText(m, i);
    }
  }
  if (m.prefix.size() > explorer::kPrefixMax) std::abort();
  explorer::Caption(m);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  explorer::Model m;
  // Entries exist only once a format has listed them: one of the table's, by the first byte.
  m.format = &archives::FormatOf(static_cast<archives::FormatId>(1 + data[0] % 3));
  m.kind = static_cast<int>(m.format->id);
  m.archive_path = "fuzz.tar";
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    // Each input line is an entry's name; its sizes grow with it, past the widths of their
    // columns for the longest.
    archives::Entry entry;
    entry.name = text.substr(start, end - start);
    entry.size = std::uint64_t{1} << (entry.name.size() % 64);
    entry.packed = entry.name.size();
    m.entries.push_back(std::move(entry));
    start = end + 1;
  }

  explorer::RebuildView(m);
  CheckView(m);
  // Down the first directory of each level as far as it goes, then up again.
  int depth = 0;
  while (depth < 64) {
    const int first = m.prefix.empty() ? 0 : 1;  // ".." leads every level below the root
    if (explorer::DirectoryCount(m) <= first) break;
    const std::string before = m.prefix;
    explorer::EnterDirectory(m, explorer::ItemText(m, first));
    CheckView(m);
    if (m.prefix == before) break;  // too deep for the prefix buffer
    ++depth;
  }
  for (int i = 0; i <= depth; ++i) {
    explorer::EnterDirectory(m, explorer::kParentItem);
    CheckView(m);
  }
  if (!m.prefix.empty()) std::abort();
  explorer::GoToRoot(m);
  CheckView(m);
  return 0;
}
