// The folders a member lands in: made on the way to its target, whatever the reader.
#pragma once

#include <string>

#include "archives/common/extract_options.h"
#include "archives/common/safe_name.h"

namespace archives {

// Creates every missing folder on the way to `path` (the destination's own included), and
// `path` itself when `including_last`.
void CreateFoldersOnPath(const std::string& path, bool including_last);

// A directory entry whose name comes to nothing once "." is dropped ("./", which some tools
// store for the folder they archived) names the destination itself: it is not refused.
bool NamesTheDestination(safe_name::Refusal refusal, bool directory_entry);

// Such an entry's effect: the destination exists afterwards.
void CreateDestination(const ExtractOptions& options);

}  // namespace archives
