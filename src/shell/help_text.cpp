/*
 * Holds the two help pages as fixed text whose lines already end in CR LF, and picks one by help
 * context. Texts from elsewhere, such as a help file loaded from a resource, go through
 * WithWindowsLineEnds first, which gives every bare LF a CR so the multi-line edit control breaks
 * the lines.
 */
#include "shell/help_text.h"

namespace shell {
namespace {

// Lines end with CR LF: the help window is a multi-line edit control.
constexpr std::string_view kContents =
    "Brivana: compress, restore, split and explore your files\r\n"
    "\r\n"
    "Drop files or directories on the drop zone window, or pick one with the\r\n"
    "first toolbar button. An ordinary file is compressed into a .gz file\r\n"
    "(.bvz when long extensions are on); a compressed file (gzip, .Z, pack,\r\n"
    "LZH) is restored. Each file gets a few log lines with its byte counts and\r\n"
    "the space saved.\r\n"
    "\r\n"
    "Archives (.zip, .arj, .tar, .tgz) open in the archive explorer, where\r\n"
    "members can be listed, viewed, extracted, and TAR archives created,\r\n"
    "added to and trimmed.\r\n"
    "\r\n"
    "Toolbar, from the left:\r\n"
    "  open a file to treat\r\n"
    "  the archive explorer (create or open an archive)\r\n"
    "  the setup dialog\r\n"
    "  keep the drop zone above other windows\r\n"
    "  split a file into pieces for floppy disks (.spt); dropping a piece\r\n"
    "  joins the set again\r\n"
    "  this help\r\n"
    "  about Brivana\r\n"
    "\r\n"
    "Starting Brivana with a file while it runs hands the file to the running\r\n"
    "drop zone. Ctrl+Q closes the drop zone.\r\n";

// The page for kSetupHelpContext; every other context falls back to kContents.
constexpr std::string_view kSetup =
    "The setup dialog\r\n"
    "\r\n"
    "compression Level: 1 is fastest, 9 gives the smallest files; 6 is the\r\n"
    "usual balance.\r\n"
    "Method: Automatic compresses ordinary files and restores compressed ones;\r\n"
    "the two force choices do one or the other for every file until Brivana\r\n"
    "ends.\r\n"
    "Directories: whether dropped directories are walked.\r\n"
    "'.BVZ': append .bvz to compressed names instead of shortening the\r\n"
    "extension.\r\n"
    "encrypt the files: compressed files are enciphered with the key (29\r\n"
    "characters at most). The key is never stored.\r\n"
    "destroy input files: delete each input once its output is complete.\r\n"
    "Drive/Directory destination: write outputs into that directory, and with\r\n"
    "'copy directory tree' repeat the input's directories under it.\r\n"
    "Association: after a restore, do nothing, open the file with its\r\n"
    "associated program, or with the program chosen with '...'.\r\n"
    "\r\n"
    "OK stores the settings in the INI file next to the program and creates\r\n"
    "the destination directory; closing the dialog otherwise keeps the changes\r\n"
    "for this session only. Registration writes the file types and context\r\n"
    "menu entries again.\r\n";

}  // namespace

std::string_view HelpText(int context) {
  // One comparison, so an unknown context, 0 included, always yields the contents page.
  return context == kSetupHelpContext ? kSetup : kContents;
}

std::string WithWindowsLineEnds(std::string_view text) {
  std::string shown;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A CR goes in only before an LF that lacks one: "a\nb\r\n" becomes "a\r\nb\r\n", and a CR LF
    // already there is not doubled. The i == 0 test keeps the look-back inside the text, and a
    // lone CR passes through unchanged.
    if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) shown += '\r';
    shown += text[i];
  }
  return shown;
}

}  // namespace shell
