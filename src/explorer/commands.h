// What the user can do in the explorer, as operations on the model: extraction, extraction
// for use (view, launch, copy, drag), deletion, adding dropped files, compressing a TAR
// archive, opening or creating an archive, and the clean-up when the explorer closes.
#pragma once

#include <string>
#include <vector>

#include "archives/common/extract_report.h"
#include "common/settings.h"
#include "explorer/model.h"
#include "explorer/view.h"
#include "explorer/work_folder.h"

namespace explorer {

struct CommandState {
  common::Settings settings;  // the settings the explorer was started with
  std::string destination;    // where extractions go
  WorkFolder work_folder;   // the files this explorer writes for its own use
  std::string clipboard_copy;  // the last file put on the clipboard
};
extern CommandState commands;
void ResetCommands();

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
std::string ExtractionFolder(const Model& m);
// Status part 0: "extract to" and that folder.
std::string ExtractionStatus(const Model& m);

// Extraction into the extraction folder (created when missing). A folder that cannot be
// entered gets a box and extracts nothing. The report sums every engine call; the progress
// bar goes when the extraction ends. The selection may be a file or a folder, which stands
// for every entry below it.
archives::ExtractReport ExtractSelected(const Model& m);
archives::ExtractReport ExtractAll(const Model& m);
archives::ExtractReport ExtractCurrentDirectory(const Model& m);

// Extracts the selected file into the explorer's work folder, flat; returns its path there
// (empty when no file is selected or none could be written).
std::string ExtractForUse(const Model& m);
// The path of an entry in the work folder `folder`: the last component of its name, split on
// '/' and '\'; empty when there is none or the path would not fit a 260-byte path buffer.
std::string TemporaryPathOf(const std::string& folder, const std::string& entry_name);

void Launch(const Model& m);
void OpenWith(const Model& m);
void ViewWithViewer(const Model& m, const std::string& viewer);

// Copy puts the selected file, extracted for use, on the clipboard (the previous copy is
// removed first); cut also deletes it from the archive; paste adds the clipboard's files.
void CopySelected(const Model& m);
void CutSelected(Model& m, const Geometry& g);
void PasteFiles(Model& m);
void DropClipboardCopy();

// Deletes the selected file (TAR), relists and moves the selection back by one; ZIP and ARJ
// show the limitation box.
void DeleteSelected(Model& m, const Geometry& g);

// Files dropped or pasted: added to a TAR archive in order; a limitation box per file for
// ZIP and ARJ. Rebuilds the view.
void AddDroppedFiles(Model& m, const std::vector<std::string>& paths);

// Compresses the TAR archive into a .tgz file with the single-file treatment.
void CompressTarArchive(const Model& m);

// One pass of the Open command for a chosen file: creates name.tar when the file does not
// exist, opens and lists it. False (after the "Error Bad file" box) when it is no archive.
bool OpenChosenFile(Model& m, const std::string& chosen);

// The Open command's loop with the open-archive dialog. False when the explorer should quit
// (cancelled with nothing valid open).
bool OpenCommand(Model& m);

// Ends the explorer: the clipboard copy, the decompressed copy and the work folder go.
void CloseExplorer();

}  // namespace explorer
