/*
 * Builds the explorer's menus as plain data from the model: the enable and check states of the
 * menu bar's pop-ups, chosen by position, and the context menu's items for the current selection.
 * Whether a file or a directory item is selected decides most entries. The "open with" entry needs
 * the shell's associated program. That program is found by creating an empty probe file with the
 * extension in the temporary directory, asking the shell about it, then removing the file.
 */
#include "explorer/menus.h"

#include "archives/common/safe_name.h"
#include "explorer/icons.h"
#include "platform/files.h"
#include "platform/host.h"

namespace explorer {
namespace {

constexpr const char* kProbeName = "QxV124XWTMP__##";

// "from TAR archive :" and the like, by the format's own label.
std::string FormatCaption(const archives::ArchiveFormat& format) {
  // For example, a label of "TAR" gives "from TAR archive :".
  return std::string("from ") + format.label + " archive :";
}

bool FileSelected(const Model& m) { return IsFileItem(m, m.selection); }

}  // namespace

// Edit, View and Extract items need a selected file, and Paste needs files on the clipboard. The
// Configuration items are always enabled: view_mode 0 checks big icons and 1 checks small icons.
// File and Help get no states at all.
std::vector<MenuState> PopupStates(const Model& m, int popup, int view_mode,
                                   bool clipboard_has_files) {
  const bool file = FileSelected(m);
  switch (popup) {
    case kPopupEdit:
      return {{kCmdCopy, file, false},
              {kCmdCut, file, false},
              {kCmdDelete, file, false},
              {kCmdPaste, clipboard_has_files, false}};
    case kPopupView:
      return {{kCmdView, file, false}, {kCmdLaunch, file, false}, {kCmdOpenWith, file, false}};
    case kPopupExtract:
      return {{kCmdExtractSelected, file, false}};
    case kPopupConfiguration:
      return {{kCmdBigIcons, true, view_mode == 0}, {kCmdSmallIcons, true, view_mode == 1}};
    default:
      return {};
  }
}

bool ShowsTarOnlyButtons(int kind) { return kind == kKindTar; }

std::string AssociatedProgramFor(const std::string& extension) {
  std::string temp = host::TempDirectory();
  // A separator is added only when missing, so the probe lands inside the directory whether or not
  // the path ends in one.
  if (!temp.empty() && !host::IsPathSeparator(temp.back())) temp += host::PathSeparator();
  // The extension comes from a name in the archive: with a separator in it the probe would
  // name a file outside the temporary directory. A probe that exists already is not ours.
  if (extension.find_first_of("/\\:") != std::string::npos) return {};
  const std::string probe = temp + kProbeName + extension;
  // Exclusive creation fails when the probe already exists or cannot be made, and then no program
  // is offered.
  const int fd = files::CreateExclusive(probe);
  if (fd < 0) return {};
  files::Close(fd);
  std::string program = host::FindAssociatedProgram(probe);
  // The probe is removed before the result is checked, so it never outlives the call.
  files::Remove(probe);
  // A program that yields no icon (a handle below 33) is not offered.
  if (program.empty() || host::ExtractIconHandle(program, 0) < kNoIconBelow) return {};
  return program;
}

std::vector<MenuItem> ContextMenuItems(const Model& m, const std::string& viewer,
                                       bool clipboard_has_files) {
  std::vector<MenuItem> items;
  const int count = ItemCount(m);
  // Root and Up appear only inside a folder, meaning a non-empty prefix, and only when the list
  // has items.
  if (count >= 1 && !m.prefix.empty()) {
    items.push_back({kCmdRoot, "go to &root directory"});
    items.push_back({kCmdUp, "go to &up directory"});
    items.push_back({kSeparator, ""});
  }
  // Rows with kCmdCaption are captions: they show the format and the archive path and run nothing.
  if (m.format != nullptr) {
    items.push_back({kCmdCaption, FormatCaption(*m.format)});
    items.push_back({kCmdCaption, m.archive_path});
    items.push_back({kSeparator, ""});
  }
  if (count >= 1) {
    if (FileSelected(m)) {
      const std::string& path = ItemPath(m, m.selection);
      items.push_back({kCmdCaption, path});
      items.push_back({kSeparator, ""});
      // The extension of the entry's own name, split on both separators: a '.' in a folder
      // name is not one.
      const std::string name = safe_name::LastComponent(path, false);
      const std::size_t dot = name.rfind('.');
      if (dot != std::string::npos) {
        // For example, "v1.2/readme.txt" gives the name "readme.txt" and the extension ".txt".
        const std::string program = AssociatedProgramFor(name.substr(dot));
        if (!program.empty()) items.push_back({kCmdLaunch, "open &with :" + program});
      }
      items.push_back({kCmdExtractSelected, "&extract"});
      items.push_back({kCmdOpenWith, "&open as"});
      items.push_back({kCmdView, "&view with :" + viewer});
      items.push_back({kSeparator, ""});
      items.push_back({kCmdDelete, "&Delete"});
      items.push_back({kSeparator, ""});
      items.push_back({kCmdCopy, "&Copy"});
      items.push_back({kCmdCut, "&Cut"});
    } else {
      // A directory item is captioned with its text rather than an entry path.
      items.push_back({kCmdCaption, ItemText(m, m.selection)});
      items.push_back({kSeparator, ""});
      items.push_back({kCmdEnterDirectory, "explore this &directory"});
      items.push_back({kSeparator, ""});
    }
  }
  // Paste does not depend on the selection, so it shows even when the list is empty.
  if (clipboard_has_files) items.push_back({kCmdPaste, "&Paste"});
  return items;
}

}  // namespace explorer
