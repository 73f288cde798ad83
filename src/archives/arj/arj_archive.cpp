#include "archives/arj/arj_archive.h"

#include <cstdio>
#include <string>

#include "archives/arj/arj.h"
#include "platform/files.h"

namespace arj {
namespace {

constexpr const char* kCantOpenText = "Can't open :";

}  // namespace

void ReportArjError(std::string_view text, std::string_view argument) {
  ++state.problems_reported;
  state.events->Report(archives::Problem{
      archives::ProblemKind::kArjError, std::string(text), std::string(argument), {}});
}

void ReportEncryptedMember(std::string_view member_name) {
  ++state.problems_reported;
  state.events->Report(archives::Problem{
      archives::ProblemKind::kArjEncryptedMember, std::string(member_name), {}, {}});
}

bool OpenArjArchive(const std::string& path) {
  state.archive_path = path;
  state.read_error = false;
  state.archive_fd = files::OpenRead(path);
  files::FileStatus status;
  if (state.archive_fd < 0 || !files::FStat(state.archive_fd, status) || status.is_directory) {
    CloseArjArchive();
    ReportArjError(kCantOpenText, path);
    return false;
  }
  state.archive_size = status.size;
  return true;
}

void CloseArjArchive() {
  if (state.archive_fd >= 0) files::Close(state.archive_fd);
  state.archive_fd = -1;
}

bool ReadArchive(void* buffer, std::size_t count) {
  if (state.read_error) return false;
  auto* bytes = static_cast<unsigned char*>(buffer);
  std::size_t done = 0;
  while (done < count) {
    const long got = files::Read(state.archive_fd, bytes + done, count - done);
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  if (done == count) return true;
  state.read_error = true;
  ReportArjError(kReadErrorText, state.archive_path);
  return false;
}

bool SeekArchive(std::int64_t offset) {
  return files::Seek(state.archive_fd, offset, SEEK_SET) == offset;
}

std::int64_t ArchivePosition() {
  return files::Seek(state.archive_fd, 0, SEEK_CUR);
}

}  // namespace arj
