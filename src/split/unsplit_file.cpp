// Joining the pieces of a split set.

#include "archives/common/safe_name.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/staged_file.h"
#include "platform/temporary.h"
#include "split/copy_buffer.h"
#include "split/format_text.h"
#include "split/messages.h"
#include "split/piece_header.h"
#include "split/split.h"
#include "archives/classify.h"

namespace split {
namespace {

// The joined file gets the permissions of any new file (the creation mask applies).
constexpr int kJoinedMode = 0666;

constexpr const char* kAskCaption = "unsplit message";
constexpr const char* kWrongPieceText =
    "This is the disk [ %u ] of [ %u ] of splitted file [ %s ]\n\nTo restore [ %s ] , I need "
    "the disk [ %u ] of [ %u ]\n\nwith the file : [ %s ]\n\n                         search It ? "
    "\n";
// A chosen file that is no piece at all (or cannot be read) is asked for again the same way.
constexpr const char* kNotAPieceAskText =
    "[ %s ] is not a readable piece of a split file\n\nTo restore [ %s ] , I need the disk [ %u "
    "] of [ %u ]\n\nwith the file : [ %s ]\n\n                         search It ? \n";
constexpr const char* kNotAPieceText = "[ %s ] is not a readable piece of a split file";
constexpr const char* kUnusableNameText =
    "The piece [ %s ] names no usable file : [ %s ]\n\n I can't restore it";

constexpr const char* kLookForTitle = "Look for %s%u.spt";
constexpr const char* kSplitFilesFilterName = "split files (*.spt) ";
constexpr const char* kSplitFilesFilterPattern = "*.spt";

// Every piece but the last holds as many bytes as the first: one that holds fewer was cut
// short, one that holds more is not of this split.
constexpr const char* kPieceSizeText =
    "The piece [ %s ] does not hold the bytes of its split set\n\n(cut short, or from "
    "another split of the file) : I can't restore [ %s ]";

constexpr const char* kReplaceCaption = "Unsplit question?";
constexpr const char* kReplaceText = "file %s already exist \n\nReplace ? \n\n";

struct Join {
  bool look_beside_first_piece = false;
  std::string first_directory;  // the folder of the piece the join started with
  std::string folder;           // where the joined file goes
  std::string piece_path;       // the piece being looked at
  PieceHeader remembered;       // the set being joined
  bool remembered_set = false;
  int expected = 1;  // the piece number wanted next
  std::uint64_t first_piece_bytes = 0;  // the data of piece 1: every piece but the last's size
  std::string output_path;
  files::StagedFile staged;  // the joined file, named only once whole
  int output = -1;
};

void ShowError(const char* text) {
  host::ShowBox(host::Owner::kNone, kUnsplitErrorCaption, text, host::kBoxOk);
}

// A number field as the boxes show it: the byte itself.
unsigned Shown(int number) {
  return static_cast<unsigned char>(number);
}

// The stored name is data from outside: only its last component names the joined file.
std::string SafeStoredName(const std::string& stored_name) {
  return safe_name::LastComponent(stored_name, safe_name::PlatformRules().windows_names);
}

// Opens a piece and reads its header; the descriptor is left at the piece's data.
int OpenPiece(const std::string& path, PieceHeader& header) {
  const int fd = files::OpenRead(path);
  if (fd < 0) return -1;
  HeaderBytes bytes{};
  std::size_t have = 0;
  while (have < bytes.size()) {
    const long got = files::Read(fd, bytes.data() + have, bytes.size() - have);
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  if (have < bytes.size() || !ParseHeader(bytes, header)) {
    files::Close(fd);
    return -1;
  }
  return fd;
}

// A piece of the set with the same name but another count comes from another split of the
// same file: its data would not fit.
bool IsExpectedPiece(const PieceHeader& header, const Join& join) {
  return header.piece_number == join.expected && header.name == join.remembered.name &&
         header.piece_count == join.remembered.piece_count;
}

// Points the join at the piece it expects next; false when the user gives up.
bool FindExpectedPiece(Join& join, const PieceHeader* just_read) {
  const PieceHeader& set = join.remembered;
  const unsigned expected = static_cast<unsigned>(join.expected);
  if (join.look_beside_first_piece) {
    const std::string safe = SafeStoredName(set.name);
    const std::string beside = join.first_directory + PieceName(safe, expected);
    if (!safe.empty() && beside != join.piece_path && files::Exists(beside)) {
      join.piece_path = beside;
      return true;
    }
  }
  const std::string wanted = PieceName(set.name, expected);
  const std::string text =
      just_read != nullptr
          ? FormatText(kWrongPieceText, Shown(just_read->piece_number),
                       Shown(just_read->piece_count), just_read->name.c_str(), set.name.c_str(),
                       expected, Shown(set.piece_count), wanted.c_str())
          : FormatText(kNotAPieceAskText, join.piece_path.c_str(), set.name.c_str(), expected,
                       Shown(set.piece_count), wanted.c_str());
  if (host::ShowBox(host::Owner::kNone, kAskCaption, text, host::kBoxOkCancel) != host::kAnswerOk)
    return false;

  const std::string& offered_name = just_read != nullptr ? just_read->name : set.name;
  host::OpenFileRequest request;
  request.owner = host::Owner::kExplorer;
  request.title = FormatText(kLookForTitle, offered_name.c_str(), expected);
  request.filters = {{kSplitFilesFilterName, kSplitFilesFilterPattern}};
  request.initial_name = PieceName(offered_name, expected);
  request.must_exist = false;
  const auto chosen = host::AskOpenFile(request);
  if (!chosen || chosen->empty()) return false;
  join.piece_path = *chosen;
  return true;
}

// An incomplete joined file is removed, so that it is never taken later for the whole file.
void AbandonOutput(Join& join) {
  if (join.output >= 0) files::Close(join.output);
  join.output = -1;
  join.staged.Abandon();
}

enum class Start { kCreated, kKeepExisting, kFailed };

// Settles the output when the first piece is reached.
Start StartOutput(Join& join, const PieceHeader& header) {
  const std::string safe = SafeStoredName(header.name);
  if (safe.empty()) {
    ShowError(FormatText(kUnusableNameText, join.piece_path.c_str(), header.name.c_str()).c_str());
    return Start::kFailed;
  }
  join.output_path = temporary::JoinPath(join.folder, safe);
  if (files::Exists(join.output_path) && !files::IsDirectory(join.output_path)) {
    const int answer =
        host::ShowBox(host::Owner::kNone, kReplaceCaption,
                      FormatText(kReplaceText, join.output_path.c_str()), host::kBoxYesNo);
    if (answer != host::kAnswerYes) return Start::kKeepExisting;
  }
  // A folder of the joined file's name could never be replaced by it.
  if (!files::IsDirectory(join.output_path))
    join.output = join.staged.Create(join.output_path, kJoinedMode);
  if (join.output < 0) {
    ShowError(FormatText(kCreateErrorText, join.output_path.c_str()).c_str());
    return Start::kFailed;
  }
  return Start::kCreated;
}

// The piece's data against the first piece's: true when it fits the set (shown otherwise).
bool PieceSizeFits(Join& join, const PieceHeader& header, std::uint64_t copied) {
  if (header.piece_number == 1) join.first_piece_bytes = copied;
  const bool last = header.piece_number >= header.piece_count;
  if (copied == join.first_piece_bytes || (last && copied < join.first_piece_bytes)) return true;
  ShowError(FormatText(kPieceSizeText, join.piece_path.c_str(), join.remembered.name.c_str())
                .c_str());
  return false;
}

// Copies the rest of the piece to the output; false after an error (shown) or an interrupt.
bool CopyPieceData(int piece, Join& join, const PieceHeader& header) {
  CopyBlock buffer = NewCopyBlock();
  std::uint64_t copied = 0;
  for (;;) {
    if (interrupt::Received() != 0) return false;
    const long got = files::Read(piece, buffer.data(), buffer.size());
    if (got == 0) return PieceSizeFits(join, header, copied);
    if (got < 0) {
      ShowError(FormatText(kReadErrorText, join.piece_path.c_str()).c_str());
      return false;
    }
    copied += static_cast<std::uint64_t>(got);
    if (!WriteAll(join.output, buffer.data(), static_cast<std::size_t>(got))) {
      ShowError(FormatText(kWriteErrorText, join.output_path.c_str()).c_str());
      return false;
    }
  }
}

// The joined file, with its type: by its first bytes, else by its name's extension.
Joined Finish(const std::string& output_path) {
  Joined joined;
  joined.complete = true;
  joined.path = output_path;
  joined.type = std::string(archives::ClassifyByMagic(output_path));
  if (joined.type.empty()) {
    const std::string_view name = BaseName(output_path);
    const std::size_t dot = name.rfind('.');
    if (dot != std::string_view::npos) joined.type = std::string(name.substr(dot));
  }
  return joined;
}

}  // namespace

Joined UnsplitFile(const std::string& path, const std::string& folder,
                   bool look_beside_first_piece) {
  Join join;
  join.look_beside_first_piece = look_beside_first_piece;
  join.first_directory = std::string(DirectoryPart(path));
  join.folder = folder;
  join.piece_path = path;
  // An interrupt, or a request to end, stops the join at its next step.
  const interrupt::CatchScope catching;
  for (;;) {
    PieceHeader header;
    const int piece = OpenPiece(join.piece_path, header);
    if (piece < 0 && !join.remembered_set) {
      ShowError(FormatText(kNotAPieceText, join.piece_path.c_str()).c_str());
      return {};
    }
    if (piece >= 0 && (!join.remembered_set || (join.expected == 1 && header.piece_number == 1))) {
      join.remembered = header;
      join.remembered_set = true;
    }
    if (piece < 0 || !IsExpectedPiece(header, join)) {
      if (piece >= 0) files::Close(piece);
      if (!FindExpectedPiece(join, piece >= 0 ? &header : nullptr)) {
        AbandonOutput(join);
        return {};
      }
      continue;
    }

    if (join.expected == 1) {
      const Start start = StartOutput(join, header);
      if (start != Start::kCreated) {
        files::Close(piece);
        if (start == Start::kKeepExisting) return Finish(join.output_path);
        return {};
      }
    }
    const bool copied = CopyPieceData(piece, join, header);
    files::Close(piece);
    if (!copied) {
      AbandonOutput(join);
      return {};
    }
    if (join.expected < header.piece_count) {
      ++join.expected;  // the same piece is read again, so the user is asked for the next one
      continue;
    }
    const int closed = files::Close(join.output);
    join.output = -1;
    if (closed != 0 || !join.staged.Commit(false)) {
      ShowError(FormatText(kWriteErrorText, join.output_path.c_str()).c_str());
      join.staged.Abandon();
      return {};
    }
    return Finish(join.output_path);
  }
}

}  // namespace split
