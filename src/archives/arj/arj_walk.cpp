#include "archives/arj/arj_walk.h"

#include <algorithm>

#include "archives/arj/arj.h"
#include "archives/arj/arj_archive.h"
#include "archives/arj/arj_header.h"

namespace arj {
namespace {

constexpr const char* kNotArjText = "is Not an ARJ archive ";

void ReportNotArj() {
  if (state.probe) {
    state.not_arj = true;
    return;
  }
  // The archive path comes first here, the text after the line break.
  ReportArjError(state.archive_path, kNotArjText);
}

}  // namespace

bool BeginArjWalk(const std::string& path) {
  state.not_arj = false;
  state.read_error = false;
  state.overwrite_all = false;
  state.skip_all = false;
  state.member_count = 0;
  state.total_uncompressed = 0;
  state.total_compressed = 0;
  state.error_count = 0;
  state.header_errors = 0;
  state.problems_reported = 0;
  if (!OpenArjArchive(path)) return false;
  const std::int64_t last = std::min<std::int64_t>(state.archive_size - 2, kHeaderSearchLimit);
  const std::int64_t main_header = FindArjHeader(0, last);
  if (main_header < 0 || !SeekArchive(main_header)) {
    CloseArjArchive();
    ReportNotArj();
    return false;
  }
  if (ReadLocalHeader() != HeaderResult::kMember) {  // its report has been made
    CloseArjArchive();
    return false;
  }
  // The main header carries no data; its size fields mean other things.
  state.next_header = state.header.data_offset;
  return true;
}

bool NextArjMember() {
  if (state.read_error || !SeekArchive(state.next_header)) return false;
  if (ReadLocalHeader() != HeaderResult::kMember) return false;
  state.next_header = state.header.data_offset + state.header.compressed_size;
  ++state.member_count;
  state.total_uncompressed += state.header.original_size;
  state.total_compressed += state.header.compressed_size;
  return true;
}

void EndArjWalk() {
  CloseArjArchive();
}

}  // namespace arj
