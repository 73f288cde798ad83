// The archive engines behind the explorer, by kind: listing, extraction into the current
// directory, and for TAR adding and deleting.
#pragma once

#include <string>
#include <vector>

#include "archives/common/extract_report.h"
#include "archives/formats.h"
#include "explorer/model.h"

namespace explorer {

// The format that reads a resolved kind; null for none and for an unresolved self-extractor.
const archives::ArchiveFormat* FormatOfKind(int kind);

// Fills the entry list by the engine of the model's kind (a self-extractor is probed for
// ARJ, then read as ZIP) and sets listing_valid, listing_failed and the archive totals.
void ListArchive(Model& m);

// Extracts one entry (its name as it stands in the line) or every entry into the current
// directory: the members refused or found damaged, and whether the archive failed (also
// when no engine reads the model's kind).
archives::ExtractReport ExtractEntry(const Model& m, const std::string& entry_name);
archives::ExtractReport ExtractAllEntries(const Model& m);

// TAR only: adds a file or folder ('/' separators) and appends its listing lines; deletes
// the first entry of that name (true when removed).
void AddToArchive(Model& m, const std::string& path);
bool DeleteFromArchive(const Model& m, const std::string& entry_name);

// Creates an empty TAR archive.
void CreateTarArchive(const std::string& path);

}  // namespace explorer
