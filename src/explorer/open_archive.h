// Opening an archive in the explorer: its kind by content or extension, joining split sets
// and decompressing compressed archives first.
#pragma once

#include <string>

#include "explorer/command_state.h"
#include "explorer/model.h"

namespace explorer {

// Resolves the kind of `path` (joining a split set, decompressing), sets the model's archive
// path, kind and format. True when the kind is known. The path is made a full path first,
// so that the extractions, which change the current directory, still find the archive. A
// decompressed or joined copy goes to the explorer's work folder as `commands` say.
bool OpenArchive(CommandState& commands, Model& m, const std::string& path);

// Deletes the decompressed copy, if any.
void DeleteDecompressedCopy(CommandState& commands);

}  // namespace explorer
