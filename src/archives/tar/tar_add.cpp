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

constexpr const char* kCannotAdd = "Impossible to add file :";
constexpr const char* kReadError = "Read Error";
// Shown both for a file that shrank while being read and for a directory that cannot be read.
constexpr const char* kDirectoryError = "Impossible to open directory: error on TAR file :";
constexpr const char* kUnknownType = "Unknow file type , ignore .";
constexpr std::uint32_t kAllReadBits = 0444;
constexpr int kNothingRead = 3;

// Scans to the end-of-archive block; false when nothing may be written.
bool FindEnd() {
  TarArchive& ar = State().archive;
  int previous = kNothingRead;
  for (;;) {
    const int status = TarReadHeader();
    if (status == 0) {
      TarUseBlock(ar.current_header);
      if (previous == kNothingRead) {
        TarReportArchiveFault(kNotValidTarText, "", "");
        State().archive_invalid = true;
        return false;
      }
    } else if (status == 1) {
      std::uint8_t* header = ar.current_header;
      const bool extended = IsExtended(header);
      TarUseBlock(header);
      if (extended) TarSkipExtensionBlocks();
      if (TarSkipMember(ar.status.size) == 0) return false;
    } else {
      // 2: the new members overwrite the end block; -1 at the end of the file: they follow
      // it. A read that failed is no end: nothing is written then.
      return !ar.abandoned && (status == 2 || ar.at_end);
    }
    previous = status;
  }
}

// Copies the file's data into the record buffer; the member keeps its announced size.
void CopyFileData(int fd, const std::string& path, std::int64_t remaining) {
  while (remaining >= 1) {
    std::uint8_t* b = TarNextBlock();
    if (b == nullptr) return;
    std::int64_t space = TarRecordEnd() - b;
    if (remaining < space) {
      space = remaining;
      const std::int64_t tail = remaining % static_cast<std::int64_t>(kBlockSize);
      if (tail != 0) std::memset(b + remaining, 0, kBlockSize - static_cast<std::size_t>(tail));
    }
    const long n = files::Read(fd, b, static_cast<std::size_t>(space));
    if (n < 0) {
      TarReportSystemFault(kReadError, "", path);
      break;
    }
    remaining -= n;
    if (n > 0) TarUseBlock(b + n - 1);
    if (n < space) {
      TarReportSystemFault(kDirectoryError, path, " ");
      // The partly filled block is complete: zero what the file did not give.
      const std::int64_t tail = n % static_cast<std::int64_t>(kBlockSize);
      if (tail != 0) std::memset(b + n, 0, kBlockSize - static_cast<std::size_t>(tail));
      remaining -= tail == 0 ? 0 : static_cast<std::int64_t>(kBlockSize) - tail;
      break;
    }
  }
  while (remaining > 0) {
    std::uint8_t* b = TarNextBlock();
    if (b == nullptr) return;
    std::memset(b, 0, kBlockSize);
    TarUseBlock(b);
    remaining -= static_cast<std::int64_t>(kBlockSize);
  }
}

void AddRegularFile(const std::string& path, const files::FileStatus& status) {
  int fd = -1;
  if (status.size != 0 || (status.mode & kAllReadBits) != kAllReadBits) {
    fd = files::OpenRead(path);
    if (fd < 0) {
      TarReportSystemFault(kCannotAdd, path, "");
      return;
    }
  }
  std::uint8_t* header = TarStartHeader(path, status);
  if (header != nullptr) {
    TarFinishHeader(header);
    if (fd >= 0) CopyFileData(fd, path, status.size);
  }
  if (fd >= 0) files::Close(fd);
}

void AddDirectory(const std::string& path, files::FileStatus status) {
  std::string name = path;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  name += '/';
  status.size = 0;
  std::uint8_t* header = TarStartHeader(name, status);
  if (header == nullptr) return;
  header[kTypeflagOffset] = '5';
  TarFinishHeader(header);
  std::vector<std::string> children;
  if (!files::ListDirectory(path, children)) {
    TarReportSystemFault(kDirectoryError, path, "");
    return;
  }
  const std::string prefix = name == "./" ? std::string() : name;
  for (const std::string& child : children) AddFile(prefix + child);
}

// A record that could not be written leaves a cut-short member behind the old ones: the
// end-of-archive block goes back where the add began, so the archive reads as it did. (On a
// full disk this overwrites bytes the archive already holds.)
void UndoFailedAppend() {
  TarArchive& ar = State().archive;
  if (!ar.write_failed || ar.append_offset < 0) return;
  TarCleanup();
  const int fd = files::OpenReadWrite(ar.path);
  if (fd < 0) return;
  const std::vector<std::uint8_t> end_block(2 * kBlockSize, 0);
  if (files::Seek(fd, ar.append_offset, SEEK_SET) == ar.append_offset)
    files::Write(fd, end_block.data(), end_block.size());
  files::Close(fd);
}

}  // namespace

void AddFile(const std::string& path) {
  files::FileStatus status;
  if (!files::Stat(path, status)) {
    TarReportSystemFault(kCannotAdd, path, "");
    return;
  }
  if (status.is_regular)
    AddRegularFile(path, status);
  else if (status.is_directory)
    AddDirectory(path, status);
  else
    TarReportSystemFault(kUnknownType, path, "");
}

void TarCreateArchive(const std::string& archive_path, archives::Events& events) {
  State().listing_level += 1;
  TarBeginOperation(archive_path, events);
  if (TarOpenArchive(kModeWrite) == 0) {
    TarWriteEndOfArchive();
    TarCloseArchive();
  }
  TarCleanup();
}

void TarAddPath(const std::string& archive_path, const std::string& path,
                archives::EntryList& entries, archives::AddOptions options,
                archives::Events& events) {
  TarState& s = State();
  if (s.archive_invalid) return;
  TarBeginOperation(archive_path, events);
  s.add_options = options;
  s.entries = &entries;
  if (TarOpenArchive(kModeUpdate) == 0 && FindEnd()) {
    files::FileStatus status;
    const bool found = files::Stat(path, status);
    if (found && status.is_directory && !options.keep_directories) {
      // Only the files directly inside; an unreadable directory leaves the archive as it was.
      std::vector<std::string> names;
      if (files::ListDirectory(path, names)) {
        TarPrepareAppend();
        for (const std::string& entry : names) {
          const std::string child = path + "/" + entry;
          if (!files::IsDirectory(child)) AddFile(child);
        }
        TarWriteEndOfArchive();
        TarCloseArchive();
      }
    } else {
      TarPrepareAppend();
      AddFile(path);
      TarWriteEndOfArchive();
      TarCloseArchive();
    }
    UndoFailedAppend();
  }
  s.entries = nullptr;
  TarCleanup();
}

}  // namespace tar
