#include "archives/tar/tar_add.h"

#include <cstring>
#include <vector>

#include "archives/tar/tar_header.h"
#include "archives/tar/tar_messages.h"
#include "archives/tar/tar_record.h"
#include "archives/tar/tar_scan.h"
#include "platform/files.h"

namespace tar {
namespace {

constexpr std::uint32_t kAllReadBits = 0444;
constexpr int kNothingRead = 3;

// Scans to the end-of-archive block; false when nothing may be written.
bool FindEnd(Operation& op) {
  TarArchive& ar = op.archive;
  int previous = kNothingRead;
  for (;;) {
    const int status = TarReadHeader(op);
    if (status == 0) {
      TarUseBlock(op, ar.current_header);
      if (previous == kNothingRead) {
        TarReport(op, {.code = archives::ProblemCode::kTarAddToInvalid});
        op.session.archive_invalid = true;
        return false;
      }
    } else if (status == 1) {
      std::uint8_t* header = ar.current_header;
      const bool extended = IsExtended(header);
      TarUseBlock(op, header);
      if (extended) TarSkipExtensionBlocks(op);
      if (TarSkipMember(op, ar.status.size) == 0) return false;
    } else {
      // 2: the new members overwrite the end block; -1 at the end of the file: they follow
      // it. A read that failed is no end: nothing is written then.
      return !ar.abandoned && (status == 2 || ar.at_end);
    }
    previous = status;
  }
}

// Copies the file's data into the record buffer; the member keeps its announced size.
void CopyFileData(Operation& op, int fd, const std::string& path, std::int64_t remaining) {
  while (remaining >= 1) {
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) return;
    std::int64_t space = TarRecordEnd(op) - b;
    if (remaining < space) {
      space = remaining;
      const std::int64_t tail = remaining % static_cast<std::int64_t>(kBlockSize);
      if (tail != 0) std::memset(b + remaining, 0, kBlockSize - static_cast<std::size_t>(tail));
    }
    const long n = files::Read(fd, b, static_cast<std::size_t>(space));
    if (n < 0) {
      TarReport(op, {.code = archives::ProblemCode::kTarCannotReadAdded, .path = path});
      break;
    }
    remaining -= n;
    if (n > 0) TarUseBlock(op, b + n - 1);
    if (n < space) {
      TarReport(op, {.code = archives::ProblemCode::kTarAddedFileShrank, .path = path});
      // The partly filled block is complete: zero what the file did not give.
      const std::int64_t tail = n % static_cast<std::int64_t>(kBlockSize);
      if (tail != 0) std::memset(b + n, 0, kBlockSize - static_cast<std::size_t>(tail));
      remaining -= tail == 0 ? 0 : static_cast<std::int64_t>(kBlockSize) - tail;
      break;
    }
  }
  while (remaining > 0) {
    std::uint8_t* b = TarNextBlock(op);
    if (b == nullptr) return;
    std::memset(b, 0, kBlockSize);
    TarUseBlock(op, b);
    remaining -= static_cast<std::int64_t>(kBlockSize);
  }
}

void AddRegularFile(Operation& op, const std::string& path, const files::FileStatus& status) {
  int fd = -1;
  if (status.size != 0 || (status.mode & kAllReadBits) != kAllReadBits) {
    fd = files::OpenRead(path);
    if (fd < 0) {
      TarReport(op, {.code = archives::ProblemCode::kTarCannotAdd, .path = path});
      return;
    }
  }
  std::uint8_t* header = TarStartHeader(op, path, status);
  if (header != nullptr) {
    TarFinishHeader(op, header);
    if (fd >= 0) CopyFileData(op, fd, path, status.size);
  }
  if (fd >= 0) files::Close(fd);
}

void AddDirectory(Operation& op, const std::string& path, files::FileStatus status) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  name += '/';
  status.size = 0;
  std::uint8_t* header = TarStartHeader(op, name, status);
  if (header == nullptr) return;
  header[kTypeflagOffset] = '5';
  TarFinishHeader(op, header);
  std::vector<std::string> children;
  if (!files::ListDirectory(path, children)) {
    TarReport(op, {.code = archives::ProblemCode::kTarCannotListFolder, .path = path});
    return;
  }
  const std::string prefix = name == "./" ? std::string() : name;
  for (const std::string& child : children) AddFile(op, prefix + child);
}

// A record that could not be written leaves a cut-short member behind the old ones: the
// end-of-archive block goes back where the add began, so the archive reads as it did. (On a
// full disk this overwrites bytes the archive already holds.)
void UndoFailedAppend(Operation& op) {
  TarArchive& ar = op.archive;
  if (!ar.write_failed || ar.append_offset < 0) return;
  TarCleanup(op);
  const int fd = files::OpenReadWrite(ar.path);
  if (fd < 0) return;
  const std::vector<std::uint8_t> end_block(2 * kBlockSize, 0);
  if (files::Seek(fd, ar.append_offset, SEEK_SET) == ar.append_offset)
    files::Write(fd, end_block.data(), end_block.size());
  files::Close(fd);
}

}  // namespace

void AddFile(Operation& op, const std::string& path) {
  files::FileStatus status;
  if (!files::Stat(path, status)) {
    TarReport(op, {.code = archives::ProblemCode::kTarCannotAdd, .path = path});
    return;
  }
  if (status.is_regular)
    AddRegularFile(op, path, status);
  else if (status.is_directory)
    AddDirectory(op, path, status);
  else
    TarReport(op, {.code = archives::ProblemCode::kTarUnknownFileType, .path = path});
}

void TarCreateArchive(archives::Session& session, const std::string& archive_path,
                      archives::Events& events) {
  session.listing_level += 1;
  Operation op(session, archive_path, events);
  if (TarOpenArchive(op, kModeWrite) == 0) {
    TarWriteEndOfArchive(op);
    TarCloseArchive(op);
  }
  TarCleanup(op);
}

void TarAddPath(archives::Session& session, const std::string& archive_path,
                const std::string& path, archives::EntryList& entries, archives::AddOptions options,
                archives::Events& events) {
  if (session.archive_invalid) return;
  Operation op(session, archive_path, events);
  op.add_options = options;
  op.entries = &entries;
  if (TarOpenArchive(op, kModeUpdate) == 0 && FindEnd(op)) {
    files::FileStatus status;
    const bool found = files::Stat(path, status);
    if (found && status.is_directory && !options.keep_directories) {
      // Only the files directly inside; an unreadable directory leaves the archive as it was.
      std::vector<std::string> names;
      if (files::ListDirectory(path, names)) {
        TarPrepareAppend(op);
        for (const std::string& entry : names) {
          const std::string child = path + "/" + entry;
          if (!files::IsDirectory(child)) AddFile(op, child);
        }
        TarWriteEndOfArchive(op);
        TarCloseArchive(op);
      }
    } else {
      TarPrepareAppend(op);
      AddFile(op, path);
      TarWriteEndOfArchive(op);
      TarCloseArchive(op);
    }
    UndoFailedAppend(op);
  }
  TarCleanup(op);
}

}  // namespace tar
