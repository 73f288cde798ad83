// Cutting a file into pieces.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "common/dialogue.h"
#include "common/replace_question.h"

#include "platform/files.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "platform/staged_file.h"
#include "split/copy_buffer.h"
#include "split/format_text.h"
#include "split/messages.h"
#include "split/piece_header.h"
#include "split/split.h"

namespace split {
namespace {

// Pieces get the permissions of any new file (the creation mask applies).
constexpr int kPieceMode = 0666;

constexpr const char* kTooManyPiecesText =
    "The piece size is too small for :%s \n\n it would need more than 127 pieces";

void ShowSplitError(const char* format, const std::string& path) {
  host::ShowBox(host::Owner::kDialog, kSplitCaption, FormatText(format, path.c_str()),
                host::kBoxOk);
}

// Piece files the split writes: the data pieces, plus one holding only its header when the
// length is an exact multiple of the piece size (or zero).
std::uint64_t PieceFilesNeeded(std::uint64_t length, std::uint64_t piece_bytes) {
  return length / piece_bytes + 1;
}

// A piece is written under a temporary name and takes its own only once it is whole: a piece
// cut short by a write error or an interrupt would join later into a shorter file.
void DropIncompletePiece(int& piece, files::StagedFile& staged) {
  if (piece >= 0) files::Close(piece);
  piece = -1;
  staged.Abandon();
}

// Closes a piece and gives it its name; when the source is to be deleted, the piece reaches
// the disk first, so that a power cut cannot lose both. False when any step failed.
bool FinishPiece(int piece, files::StagedFile& staged, bool durable) {
  const bool closed = files::Close(piece) == 0;
  return closed && staged.Commit(durable);
}

// The pieces a split of `length` bytes writes.
std::vector<std::string> PieceNames(const std::string& path, std::uint64_t length,
                                    std::uint64_t piece_bytes) {
  std::vector<std::string> names;
  for (std::uint64_t n = 1; n <= PieceFilesNeeded(length, piece_bytes); ++n)
    names.push_back(PieceName(path, static_cast<unsigned>(n)));
  return names;
}

// Asks before any piece replaces a file of its name; false when the user keeps one of them,
// and nothing is written.
bool MayReplaceExistingPieces(const std::vector<std::string>& names) {
  common::HostDialogue dialogue;
  for (const std::string& name : names) {
    if (files::Exists(name) && !files::IsDirectory(name) && !common::AskReplace(dialogue, name))
      return false;
  }
  return true;
}

// Writes the pieces; false when an error (already shown) or an interrupt stopped it.
bool WritePieces(int source, const std::string& path, std::uint64_t piece_bytes, int piece_count,
                 bool delete_source, std::vector<std::string>& pieces_written) {
  CopyBlock buffer = NewCopyBlock();
  const std::string base(BaseName(path));
  files::StagedFile staged;
  int piece = -1;
  int number = 0;
  std::string piece_path;
  std::uint64_t due = piece_bytes;
  bool new_piece_due = true;
  bool ok = true;
  for (;;) {
    if (interrupt::Received() != 0) {
      DropIncompletePiece(piece, staged);
      ok = false;
      break;
    }
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(due, buffer.size()));
    const long got = files::Read(source, buffer.data(), wanted);
    if (got < 0) {
      ShowSplitError(kReadErrorText, path);
      DropIncompletePiece(piece, staged);
      ok = false;
      break;
    }
    due -= static_cast<std::uint64_t>(got);
    if (new_piece_due) {
      if (++number > kMaxPieces) {  // the source grew while it was being split
        ShowSplitError(kTooManyPiecesText, path);
        ok = false;
        break;
      }
      piece_path = PieceName(path, static_cast<unsigned>(number));
      pieces_written.push_back(piece_path);
      // A folder of the piece's name could never be replaced by it.
      piece = files::IsDirectory(piece_path) ? -1 : staged.Create(piece_path, kPieceMode);
      if (piece < 0) {
        ShowSplitError(kCreateErrorText, piece_path);
        ok = false;
        break;
      }
      const HeaderBytes header = BuildHeader(base, number, piece_count);
      if (!WriteAll(piece, header.data(), header.size())) {
        ShowSplitError(kWriteErrorText, piece_path);
        DropIncompletePiece(piece, staged);
        ok = false;
        break;
      }
      new_piece_due = false;
    }
    if (!WriteAll(piece, buffer.data(), static_cast<std::size_t>(got))) {
      ShowSplitError(kWriteErrorText, piece_path);
      DropIncompletePiece(piece, staged);
      ok = false;
      break;
    }
    if (got == 0) break;
    if (due == 0) {
      const bool finished = FinishPiece(piece, staged, delete_source);
      piece = -1;
      if (!finished) {
        ShowSplitError(kWriteErrorText, piece_path);
        staged.Abandon();
        ok = false;
        break;
      }
      new_piece_due = true;
      due = piece_bytes;
    }
  }
  if (piece >= 0 && !FinishPiece(piece, staged, delete_source) && ok) {
    ShowSplitError(kWriteErrorText, piece_path);
    staged.Abandon();
    ok = false;
  }
  return ok;
}

}  // namespace

Split SplitFile(const std::string& path, unsigned piece_kb, bool delete_input) {
  Split split;
  files::FileStatus status;
  if (!files::Stat(path, status) || !status.is_regular) return split;
  const std::uint64_t length = static_cast<std::uint64_t>(status.size);
  const std::uint64_t piece_bytes = std::uint64_t{piece_kb} * 1024;
  // A header counts at most 127 pieces: refuse before anything is written.
  if (piece_bytes == 0 || PieceFilesNeeded(length, piece_bytes) > kMaxPieces) {
    ShowSplitError(kTooManyPiecesText, path);
    split.code = kSplitRefused;
    return split;
  }
  const int piece_count = static_cast<int>((length + piece_bytes - 1) / piece_bytes);
  split.piece_count = static_cast<unsigned>(piece_count);

  const int source = files::OpenRead(path);
  if (source < 0) return split;
  if (!MayReplaceExistingPieces(PieceNames(path, length, piece_bytes))) {
    files::Close(source);
    split.code = kSplitDeclined;
    return split;
  }
  // An interrupt, or a request to end, stops the split at its next step.
  const interrupt::CatchScope catching;
  const bool ok =
      WritePieces(source, path, piece_bytes, piece_count, delete_input, split.pieces_written);
  files::Close(source);
  // A source is deleted only once every piece of it is safely written and on the disk, with
  // the pieces' entries in their folder.
  if (ok && delete_input && files::FlushFolderOf(path)) files::Remove(path);
  split.code = ok ? kSplitDone : kSplitStopped;
  return split;
}

}  // namespace split
