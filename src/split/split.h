// Cutting a file into numbered ".spt" pieces for removable disks, and joining them again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace split {

inline constexpr unsigned kDefaultPieceKb = 1420;
// "Go" refuses piece sizes of this many Kb or fewer.
inline constexpr unsigned kSmallestRefusedKb = 10;

// The split settings that "Go" splits with: the split dialog's, kept for its life, or the
// console's.
struct Choice {
  unsigned piece_kb = kDefaultPieceKb;
  bool other_size = false;    // the size is the one typed by the user
  bool delete_input = false;  // delete the source once every piece is written
};

// The piece size in Kb that "Go" splits with, or 0 when there is none: a preset size always
// counts, a typed one only when the text is a valid unsigned number; either must be greater
// than 10.
unsigned GoPieceSize(bool other_size, unsigned preset_kb, std::string_view typed_text);

// Result codes of SplitFile.
inline constexpr int kSplitCannotOpen = 0;  // the source cannot be opened; nothing written
inline constexpr int kSplitDone = 1;
inline constexpr int kSplitStopped = 2;   // a read, create or write error, already shown
inline constexpr int kSplitRefused = -1;  // more pieces than a header can count, shown
inline constexpr int kSplitBadSize = -2;  // "Go" with a size that does not count, shown
inline constexpr int kSplitDeclined = 3;  // the user kept a file that a piece would replace

// What a split did: one of the codes above, the pieces of its set (the dialog shows their
// number) and the paths of the pieces it wrote.
struct Split {
  int code = kSplitCannotOpen;
  unsigned piece_count = 0;
  std::vector<std::string> pieces_written;
};

// Writes the pieces PATH1.spt, PATH2.spt, ... of `piece_kb` Kb each next to the source, after
// asking before any of them replaces a file. Each piece takes its name once it is whole; an
// interrupt stops the split. The source is deleted only when `delete_input` is set and every
// piece was written.
Split SplitFile(const std::string& path, unsigned piece_kb, bool delete_input);

// "Go" of the split dialog (and the console's --split): splits `path` with `choice`, or shows
// "Bad split size" (code kSplitBadSize).
Split SplitGo(const Choice& choice, const std::string& path, std::string_view typed_text);

// What a join made.
struct Joined {
  // The set was joined whole (or the user kept a file of the joined file's name). False when
  // a piece was missing, cut short or not of the set, when the user gave up looking for one,
  // or when a read or write failed or an interrupt stopped it: all said, nothing kept.
  bool complete = false;
  std::string path;  // the joined file
  std::string type;  // by its first bytes, else its name's extension; empty when it has none
};

// Joins the set that `path` names a piece of into `folder`, asking for each piece in turn.
// The joined file takes its name only once whole. Where nobody can be asked (the console
// without a terminal), `look_beside_first_piece` takes each missing piece from the folder of
// the piece the join started with, by its expected name.
Joined UnsplitFile(const std::string& path, const std::string& folder,
                   bool look_beside_first_piece = false);

}  // namespace split
