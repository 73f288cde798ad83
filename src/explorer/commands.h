// What the user can do in the explorer, as operations on the model: extraction, extraction
// for use (view, launch, copy, drag), deletion, adding dropped files, compressing a TAR
// archive, opening or creating an archive, and the clean-up when the explorer closes.
#pragma once

#include <string>
#include <vector>

#include "archives/common/extract_report.h"
#include "explorer/command_state.h"
#include "explorer/model.h"
#include "explorer/view.h"

namespace explorer {

inline constexpr const char* kLimitationCaption = "Limitation";
inline constexpr const char* kBadFileCaption = "Error Bad file";
inline constexpr const char* kBadFileText = "This file is not a valid archive \n\n I can't open it";

// The selected file's entry name, or nothing when a directory (or nothing) is selected.
bool SelectedEntry(const Model& m, std::string& entry_name);

inline constexpr const char* kDestinationCaption = "Brivana error";
inline constexpr const char* kDestinationText =
    "I can't extract into this folder :\n%s\n\nNothing has been extracted.";

// The folder extractions go to: the destination, or when it is empty the folder of the
// archive the user opened (never the process's working directory, which nobody sees).
std::string ExtractionFolder(const CommandState& commands, const Model& m);
// Status part 0: "extract to" and that folder.
std::string ExtractionStatus(const CommandState& commands, const Model& m);

// Extraction into the extraction folder (created when missing). A folder that cannot be
// entered gets a box and extracts nothing. The report sums every engine call; the progress
// bar goes when the extraction ends. The selection may be a file or a folder, which stands
// for every entry below it.
archives::ExtractReport ExtractSelected(const CommandState& commands, const Model& m);
archives::ExtractReport ExtractAll(const CommandState& commands, const Model& m);
archives::ExtractReport ExtractCurrentDirectory(const CommandState& commands, const Model& m);

// Extracts the selected file into the explorer's work folder, flat; returns its path there
// (empty when no file is selected or none could be written).
std::string ExtractForUse(CommandState& commands, const Model& m);
// The path of an entry in the work folder `folder`: the last component of its name, split on
// '/' and '\'; empty when there is none or the path would not fit a 260-byte path buffer.
std::string TemporaryPathOf(const std::string& folder, const std::string& entry_name);

void Launch(CommandState& commands, const Model& m);
void OpenWith(CommandState& commands, const Model& m);
// With the viewer program of the settings the explorer was started with.
void ViewWithViewer(CommandState& commands, const Model& m);

// Copy puts the selected file, extracted for use, on the clipboard (the previous copy is
// removed first); cut also deletes it from the archive; paste adds the clipboard's files.
void CopySelected(CommandState& commands, const Model& m);
void CutSelected(CommandState& commands, Model& m, const Geometry& g);
void PasteFiles(const CommandState& commands, Model& m);
void DropClipboardCopy(CommandState& commands);

// Deletes the selected file where the format can remove, relists and moves the selection
// back by one; a read-only format shows the limitation box.
void DeleteSelected(Model& m, const Geometry& g);

// Files dropped or pasted: added in one change where the format can add; a limitation box
// per file for a read-only format. Rebuilds the view.
void AddDroppedFiles(const CommandState& commands, Model& m, const std::vector<std::string>& paths);

// Compresses the TAR archive into a .tgz file with the single-file treatment.
void CompressTarArchive(const CommandState& commands, const Model& m);

// One pass of the Open command for a chosen file: creates name.tar (or the .zip or .tar
// named) when the file does not exist, opens and lists it. False (after the "Error Bad
// file" box) when it is no archive.
bool OpenChosenFile(CommandState& commands, Model& m, const std::string& chosen);

// The Open command's loop with the open-archive dialog. False when the explorer should quit
// (cancelled with nothing valid open).
bool OpenCommand(CommandState& commands, Model& m);

// Ends the explorer: the clipboard copy, the decompressed copy and the work folder go.
void CloseExplorer(CommandState& commands);

}  // namespace explorer
