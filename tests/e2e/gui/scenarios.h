// The GUI scenarios, each starting from a fresh folder with only brivana.exe in it.
#pragma once

namespace scenarios {

void StartupRoles();   // first start, forwarding, second start without argument, archive
void Drops();          // three dropped files in order; a drop while another is handled
void SetupDialog();    // OK writes, closing keeps, a long key refused, 1451 greys 1459
void WindowState();    // always on top twice; the stored window position
void Registration();   // keys written with Install 0, none with Install 1
void HelpAndAbout();   // our help texts; the about box with its logo
void KeyDialog();      // the key asked before enciphering; dialog 5000 for an enciphered file
void FirstStartQuestion();  // the start-up file's question holds off forwarded drops
void Progress();       // the progress bar while a large file is compressed

void ExplorerBrowse();   // TAR, ZIP and ARJ: items at the root and in sub-directories
void ExplorerRestoredTar();  // a dropped .tar.xz restored, its TAR opened in the explorer
void ExplorerExtract();  // extract all, one, the current directory
void ExplorerUtf8Zip();  // a streamed ZIP with UTF-8 names browsed and extracted
void ExplorerEdit();     // copy to the clipboard, delete, drops, the ARJ limitation
void ExplorerZip();      // a new ZIP archive: a Cyrillic name dropped on it, a member deleted
void ExplorerMarker();   // the explorer's request: a new TAR, cancel at start
void ExplorerSplit();    // the split dialog 200 from the explorer
void ExplorerDrag();     // drag out onto the drop zone
void ExplorerClicks();   // hit-test below the items, double click, up
void ExplorerDestination();  // the destination browser; the context menu
void ExplorerState();    // scroll bar, size and view mode through the INI section
void ExplorerToolbar();  // TAR-only buttons, help, status parts, a narrow window
void ExplorerPax();      // a pax TAR with names in several scripts: browse, extract all
void ProgressEnds();     // no bar left after a declined replacement, an extraction
void ExplorerNoDestination();  // an empty destination is the archive's own folder
void LogScroll();        // the log's horizontal range reaches the end of a long name
void PathsWithBlanks();  // installation, temporary and viewer folders with a blank
void NamesInAnyScript();  // Cyrillic and Japanese names dropped, forwarded and opened

// Records its arguments when this program runs as the viewer of PathsWithBlanks; false
// otherwise.
bool RecordAsViewer(int argc, char** argv);

}  // namespace scenarios
