/*
 * Builds listing text by running one formatter over each entry and appending each result.
 */
#include "archives/common/entry.h"

namespace archives {

void AppendListingLines(const EntryList& entries, LineFormatter format,
                        std::vector<std::string>& lines) {
  for (const Entry& entry : entries) lines.push_back(format(entry));
}

}  // namespace archives
