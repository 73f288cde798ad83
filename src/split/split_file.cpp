// Cutting a file into pieces.
#include <algorithm>
#include <cstdint>

#include "platform/files.h"
#include "platform/host.h"
#include "split/copy_buffer.h"
#include "split/format_text.h"
#include "split/messages.h"
#include "split/piece_header.h"
#include "split/split.h"

namespace split {
namespace {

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

// A piece cut short by a write error would join later into a shorter file without a word
// (a header holds no length): it goes, so the set on disk stays visibly incomplete.
void DropIncompletePiece(int& piece, const std::string& piece_path) {
  if (piece >= 0) files::Close(piece);
  piece = -1;
  files::Remove(piece_path);
}

// Closes a piece; when the source is to be deleted, the piece reaches the disk first, so that
// a power cut cannot lose both. Non-zero when either failed.
int CloseWritten(int piece, bool durable) {
  const bool flushed = !durable || files::Flush(piece);
  const int closed = files::Close(piece);
  return flushed ? closed : -1;
}

// Writes the pieces; false when an error stopped it (already shown).
bool WritePieces(int source, const std::string& path, std::uint64_t piece_bytes, int piece_count,
                 bool delete_source) {
  State& state = Current();
  CopyBlock& buffer = CopyBuffer();
  const std::string base(BaseName(path));
  int piece = -1;
  int number = 0;
  std::string piece_path;
  std::uint64_t due = piece_bytes;
  bool new_piece_due = true;
  bool ok = true;
  for (;;) {
    const std::size_t wanted =
        static_cast<std::size_t>(std::min<std::uint64_t>(due, buffer.size()));
    const long got = files::Read(source, buffer.data(), wanted);
    if (got < 0) {
      ShowSplitError(kReadErrorText, path);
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
      files::Remove(piece_path);
      state.pieces_written.push_back(piece_path);
      piece = files::CreateExclusive(piece_path);
      if (piece < 0) {
        ShowSplitError(kCreateErrorText, piece_path);
        ok = false;
        break;
      }
      const HeaderBytes header = BuildHeader(base, number, piece_count);
      if (!WriteAll(piece, header.data(), header.size())) {
        ShowSplitError(kWriteErrorText, piece_path);
        DropIncompletePiece(piece, piece_path);
        ok = false;
        break;
      }
      new_piece_due = false;
    }
    if (!WriteAll(piece, buffer.data(), static_cast<std::size_t>(got))) {
      ShowSplitError(kWriteErrorText, piece_path);
      DropIncompletePiece(piece, piece_path);
      ok = false;
      break;
    }
    if (got == 0) break;
    if (due == 0) {
      const int closed = CloseWritten(piece, delete_source);
      piece = -1;
      if (closed != 0) {
        ShowSplitError(kWriteErrorText, piece_path);
        files::Remove(piece_path);
        ok = false;
        break;
      }
      new_piece_due = true;
      due = piece_bytes;
    }
  }
  if (piece >= 0 && CloseWritten(piece, delete_source) != 0 && ok) {
    ShowSplitError(kWriteErrorText, piece_path);
    files::Remove(piece_path);
    ok = false;
  }
  return ok;
}

}  // namespace

int SplitFile(const std::string& path, unsigned piece_kb, bool delete_input) {
  State& state = Current();
  files::FileStatus status;
  if (!files::Stat(path, status) || !status.is_regular) return kSplitCannotOpen;
  const std::uint64_t length = static_cast<std::uint64_t>(status.size);
  const std::uint64_t piece_bytes = std::uint64_t{piece_kb} * 1024;
  // A header counts at most 127 pieces: refuse before anything is written.
  if (piece_bytes == 0 || PieceFilesNeeded(length, piece_bytes) > kMaxPieces) {
    ShowSplitError(kTooManyPiecesText, path);
    return kSplitRefused;
  }
  const int piece_count = static_cast<int>((length + piece_bytes - 1) / piece_bytes);
  state.piece_count = static_cast<unsigned>(piece_count);

  const int source = files::OpenRead(path);
  if (source < 0) return kSplitCannotOpen;
  state.pieces_written.clear();
  const bool ok = WritePieces(source, path, piece_bytes, piece_count, delete_input);
  files::Close(source);
  // A source is deleted only once every piece of it is safely written and on the disk, with
  // the pieces' entries in their folder.
  if (ok && delete_input && files::FlushFolderOf(path)) files::Remove(path);
  return ok ? kSplitDone : kSplitStopped;
}

}  // namespace split
