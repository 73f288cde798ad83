#include "archives/arj/arj_walk.h"

#include <algorithm>

#include "archives/arj/arj_archive.h"
#include "archives/arj/arj_header.h"

namespace arj {
namespace {

// The main header is looked for up to this offset, so that a self-extractor's stub is
// stepped over.
constexpr std::int64_t kHeaderSearchLimit = 25000;

void ReportNotArj(ArjState& state) {
  if (state.probe) {
    state.summary.not_arj = true;
    return;
  }
  ReportArj(state, {.code = archives::ProblemCode::kArjNotArj, .path = state.archive_path});
}

}  // namespace

bool BeginArjWalk(ArjState& state) {
  state.summary = Summary{};
  state.read_error = false;
  state.replace = archives::ReplaceQuestion{};
  state.header_errors = 0;
  state.problems_reported = 0;
  if (!OpenArjArchive(state)) return false;
  const std::int64_t last = std::min<std::int64_t>(state.archive_size - 2, kHeaderSearchLimit);
  const std::int64_t main_header = FindArjHeader(state, 0, last);
  if (main_header < 0 || !SeekArchive(state, main_header)) {
    CloseArjArchive(state);
    ReportNotArj(state);
    return false;
  }
  if (ReadLocalHeader(state) != HeaderResult::kMember) {  // its report has been made
    CloseArjArchive(state);
    return false;
  }
  // The main header carries no data; its size fields mean other things.
  state.next_header = state.header.data_offset;
  return true;
}

bool NextArjMember(ArjState& state) {
  if (state.read_error || !SeekArchive(state, state.next_header)) return false;
  if (ReadLocalHeader(state) != HeaderResult::kMember) return false;
  state.next_header = state.header.data_offset + state.header.compressed_size;
  ++state.summary.member_count;
  state.summary.total_uncompressed += state.header.original_size;
  state.summary.total_compressed += state.header.compressed_size;
  return true;
}

void EndArjWalk(ArjState& state) {
  CloseArjArchive(state);
}

}  // namespace arj
