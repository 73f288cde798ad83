/*
 * Gives a walk its archive stream and counts each report it makes. The stream is either the
 * caller's ArchiveInput or a file the walk opens itself and owns until CloseArjArchive. Reads go
 * through a sticky error flag so a damaged archive reports its read error once.
 */
#include "archives/arj/arj_archive.h"

#include <cstdio>
#include <string>

#include "archives/common/archive_input.h"
#include "platform/files.h"

namespace arj {
void ReportArj(ArjState& state, const archives::Problem& problem) {
  ++state.problems_reported;
  state.events->Report(problem);
}

bool OpenArjArchive(ArjState& state) {
  state.read_error = false;
  if (state.input != nullptr) {
    // The caller's input is sized by seeking to its end, which leaves it positioned there; the
    // walk must seek before reading.
    state.archive_size = state.input->Seek(0, SEEK_END);
    if (state.archive_size >= 0) return true;
    ReportArj(state, {.code = archives::ProblemCode::kArjCannotOpenArchive, .path = state.archive_path});
    return false;
  }
  state.archive_fd = files::OpenRead(state.archive_path);
  files::FileStatus status;
  if (state.archive_fd < 0 || !files::FStat(state.archive_fd, status) || status.is_directory) {
    // Closed before the report so a failed open leaves no descriptor behind; a directory counts as
    // a failure.
    CloseArjArchive(state);
    ReportArj(state, {.code = archives::ProblemCode::kArjCannotOpenArchive, .path = state.archive_path});
    return false;
  }
  state.archive_size = status.size;
  state.input = &state.file.emplace(state.archive_fd);
  return true;
}

void CloseArjArchive(ArjState& state) {
  // A caller-supplied input has no descriptor and is left untouched.
  if (state.archive_fd < 0) return;
  files::Close(state.archive_fd);
  state.archive_fd = -1;
  state.file.reset();
  state.input = nullptr;
}

bool ReadArchive(ArjState& state, void* buffer, std::size_t count) {
  if (state.read_error) return false;
  if (archives::ReadFully(*state.input, buffer, count) == count) return true;
  state.read_error = true;
  ReportArj(state, {.code = archives::ProblemCode::kArjReadError, .path = state.archive_path});
  return false;
}

bool SeekArchive(ArjState& state, std::int64_t offset) {
  // True only when the stream really landed on `offset`, so seeking past what the input can reach
  // fails.
  return state.input->Seek(offset, SEEK_SET) == offset;
}

std::int64_t ArchivePosition(ArjState& state) {
  return state.input->Seek(0, SEEK_CUR);
}

}  // namespace arj
