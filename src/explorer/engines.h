// The archive engines behind the explorer, through the model's format: listing, extraction
// into a destination, and for the formats that can, adding and deleting. The engines'
// questions and reports become the explorer's boxes.
#pragma once

#include <string>
#include <vector>

#include "archives/common/extract_report.h"
#include "archives/formats.h"
#include "explorer/archive_settings.h"
#include "explorer/command_state.h"
#include "explorer/model.h"

namespace explorer {

// The format that reads a resolved kind; null for none and for an unresolved self-extractor.
const archives::ArchiveFormat* FormatOfKind(int kind);

// Fills the entry list by the engine of the model's kind (a self-extractor is probed for
// ARJ, then read as ZIP) and sets the format that read it, listing_valid, listing_failed
// and the archive totals.
void ListArchive(Model& m);

// The options of an extraction into `destination` (empty: the current directory) with the
// user's archive settings.
archives::ExtractOptions ExtractOptionsInto(const CommandState& commands,
                                            const std::string& destination);

// The options of an add with the user's archive settings.
archives::AddOptions AddOptionsOf(const CommandState& commands);

// Extracts one entry (its name as it stands in the line) or every entry as `options` say:
// the members refused or found damaged, and whether the archive failed (also when no engine
// reads the model's kind).
archives::ExtractReport ExtractEntry(const Model& m, const std::string& entry_name,
                                     const archives::ExtractOptions& options);
// The entries stored under any of `names`, in one walk over the archive.
archives::ExtractReport ExtractEntries(const Model& m, const archives::MemberNames& names,
                                       const archives::ExtractOptions& options);
archives::ExtractReport ExtractAllEntries(const Model& m, const archives::ExtractOptions& options);

// For a format that can: adds files and folders ('/' separators) in one change and appends
// their entries; deletes the first entry of that name (true when removed).
void AddToArchive(Model& m, const CommandState& commands, const std::vector<std::string>& paths);
bool DeleteFromArchive(const Model& m, const std::string& entry_name);

// Creates an empty archive of the format its extension names (TAR or ZIP); false when no
// format that can add has that extension.
bool CreateArchive(const std::string& path);

}  // namespace explorer
