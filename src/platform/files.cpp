#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#ifdef _WIN32
#include <direct.h>
#include <io.h>
#else
#include <dirent.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>  // _fullpath

#include "platform/host.h"

#ifdef _WIN32
#include <windows.h>  // MoveFileExA: the runtime's rename() refuses to replace
#endif

namespace files {
namespace {

#ifdef _WIN32
using StatRecord = struct _stati64;
int StatCall(const char* path, StatRecord* st) { return _stati64(path, st); }
int FStatCall(int fd, StatRecord* st) { return _fstati64(fd, st); }
constexpr int kBinary = O_BINARY;
constexpr bool kWindows = true;
#else
using StatRecord = struct stat;
int StatCall(const char* path, StatRecord* st) { return ::stat(path, st); }
int FStatCall(int fd, StatRecord* st) { return ::fstat(fd, st); }
constexpr int kBinary = 0;
constexpr bool kWindows = false;
#endif

void Convert(const StatRecord& st, FileStatus& status) {
  status.device = static_cast<std::uint64_t>(st.st_dev);
  status.inode = static_cast<std::uint64_t>(st.st_ino);
  status.mode = static_cast<std::uint32_t>(st.st_mode);
  status.link_count = static_cast<std::uint32_t>(st.st_nlink);
  status.owner = static_cast<std::uint32_t>(st.st_uid);
  status.group = static_cast<std::uint32_t>(st.st_gid);
  status.size = static_cast<std::int64_t>(st.st_size);
  status.access_time = static_cast<std::int64_t>(st.st_atime);
  status.modify_time = static_cast<std::int64_t>(st.st_mtime);
  status.change_time = static_cast<std::int64_t>(st.st_ctime);
  status.is_directory = (st.st_mode & S_IFMT) == S_IFDIR;
  status.is_regular = (st.st_mode & S_IFMT) == S_IFREG;
}

// Attempts of CreateUnique before it gives up: far more than any folder holds by chance.
constexpr unsigned kUniqueAttempts = 1000;

// `path` with "~n" before the extension of its last component.
std::string NumberedName(const std::string& path, unsigned n) {
  std::size_t name_start = 0;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (host::IsPathSeparator(path[i])) name_start = i + 1;
  }
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot <= name_start) dot = path.size();
  std::array<char, 16> suffix{};
  std::snprintf(suffix.data(), suffix.size(), "~%u", n);
  return path.substr(0, dot) + suffix.data() + path.substr(dot);
}

// After a failed exclusive creation: only a taken name is worth another try; any other
// failure would repeat.
bool NameTaken(const std::string& candidate) {
  return errno == EEXIST || (errno == EACCES && Exists(candidate));
}

#ifndef _WIN32
// The folder part of `path`, "." when it has none.
std::string FolderOf(const std::string& path) {
  std::size_t cut = std::string::npos;
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (host::IsPathSeparator(path[i])) cut = i;
  }
  if (cut == std::string::npos) return ".";
  if (cut == 0) return path.substr(0, 1);
  return path.substr(0, cut);
}
#endif

// What is left before an armed fault strikes; negative when disarmed.
std::int64_t write_budget = -1;
std::int64_t read_budget = -1;

// Cuts `count` to the budget; false (errno set) when nothing is left.
bool TakeBudget(std::int64_t& budget, std::size_t& count, int error) {
  if (budget < 0) return true;
  if (budget == 0) {
    errno = error;
    return false;
  }
  if (static_cast<std::uint64_t>(budget) < count) count = static_cast<std::size_t>(budget);
  return true;
}

}  // namespace

void FailWritesAfter(std::int64_t bytes) { write_budget = bytes; }
void FailReadsAfter(std::int64_t bytes) { read_budget = bytes; }

bool Stat(const std::string& path, FileStatus& status) {
  StatRecord st{};
  if (StatCall(path.c_str(), &st) != 0) return false;
  Convert(st, status);
  return true;
}

bool FStat(int fd, FileStatus& status) {
  StatRecord st{};
  if (FStatCall(fd, &st) != 0) return false;
  Convert(st, status);
  return true;
}

bool StatLink(const std::string& path, FileStatus& status) {
#ifdef _WIN32
  return Stat(path, status);
#else
  StatRecord st{};
  if (::lstat(path.c_str(), &st) != 0) return false;
  Convert(st, status);
  status.is_link = S_ISLNK(st.st_mode);
  return true;
#endif
}

bool ReadLink(const std::string& path, std::string& target) {
#ifdef _WIN32
  (void)path;
  (void)target;
  return false;
#else
  // A link's text is at most PATH_MAX on every POSIX system in use; a longer one is refused.
  std::array<char, 4096> buffer{};
  const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
  if (n < 0 || static_cast<std::size_t>(n) >= buffer.size()) return false;
  target.assign(buffer.data(), static_cast<std::size_t>(n));
  return true;
#endif
}

bool Exists(const std::string& path) {
  FileStatus status;
  return Stat(path, status);
}

bool IsDirectory(const std::string& path) {
  FileStatus status;
  return Stat(path, status) && status.is_directory;
}

int OpenRead(const std::string& path) { return ::open(path.c_str(), O_RDONLY | kBinary); }
int OpenReadWrite(const std::string& path) { return ::open(path.c_str(), O_RDWR | kBinary); }

int CreateExclusive(const std::string& path, int mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | kBinary, mode);
}

int CreateUnique(const std::string& path, int mode, std::string& created) {
  for (unsigned n = 0; n < kUniqueAttempts; ++n) {
    const std::string candidate = n == 0 ? path : NumberedName(path, n);
    const int fd = CreateExclusive(candidate, mode);
    if (fd >= 0) {
      created = candidate;
      return fd;
    }
    if (!NameTaken(candidate)) return -1;
  }
  return -1;
}

bool MakeUniqueDirectory(const std::string& path, std::string& created) {
  for (unsigned n = 0; n < kUniqueAttempts; ++n) {
    const std::string candidate = n == 0 ? path : NumberedName(path, n);
    if (MakeDirectory(candidate)) {
      created = candidate;
      return true;
    }
    if (!NameTaken(candidate)) return false;
  }
  return false;
}

int CreateTruncate(const std::string& path, int mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | kBinary, mode);
}

int CreateOrOpen(const std::string& path, int mode) {
  return ::open(path.c_str(), O_WRONLY | O_CREAT | kBinary, mode);
}

int OpenDiscard() {
#ifdef _WIN32
  return ::open("NUL", O_WRONLY | kBinary);
#else
  return ::open("/dev/null", O_WRONLY);
#endif
}

long Read(int fd, void* buffer, std::size_t count) {
  if (count > 0 && !TakeBudget(read_budget, count, EIO)) return -1;
  const long got = static_cast<long>(::read(fd, buffer, static_cast<unsigned>(count)));
  if (got > 0 && read_budget > 0) read_budget -= got;
  return got;
}

long Write(int fd, const void* buffer, std::size_t count) {
  // An armed fault counts only the bytes that make the file grow: a full disk still lets a
  // program overwrite what a file already holds.
  std::size_t overwrite = 0;
  if (write_budget >= 0 && count > 0) {
    FileStatus status;
    const std::int64_t at = Seek(fd, 0, SEEK_CUR);
    if (at >= 0 && FStat(fd, status) && status.size > at)
      overwrite = static_cast<std::size_t>(std::min<std::int64_t>(status.size - at, count));
    std::size_t growth = count - overwrite;
    if (growth > 0 && !TakeBudget(write_budget, growth, ENOSPC)) {
      if (overwrite == 0) return -1;
      growth = 0;
    }
    count = overwrite + growth;
  }
  const long put = static_cast<long>(::write(fd, buffer, static_cast<unsigned>(count)));
  if (put > 0 && write_budget > 0 && static_cast<std::size_t>(put) > overwrite)
    write_budget -= static_cast<long>(static_cast<std::size_t>(put) - overwrite);
  return put;
}

std::int64_t Seek(int fd, std::int64_t offset, int whence) {
#ifdef _WIN32
  return _lseeki64(fd, offset, whence);
#else
  return ::lseek(fd, static_cast<off_t>(offset), whence);
#endif
}

bool Truncate(int fd, std::int64_t size) {
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  LARGE_INTEGER at;
  at.QuadPart = size;
  const std::int64_t position = Seek(fd, 0, SEEK_CUR);
  const bool done = handle != INVALID_HANDLE_VALUE &&
                    SetFilePointerEx(handle, at, nullptr, FILE_BEGIN) != 0 &&
                    SetEndOfFile(handle) != 0;
  if (position >= 0) Seek(fd, position, SEEK_SET);
  return done;
#else
  return ::ftruncate(fd, static_cast<off_t>(size)) == 0;
#endif
}

int Close(int fd) { return ::close(fd); }

bool Flush(int fd) {
#ifdef _WIN32
  const auto handle = reinterpret_cast<HANDLE>(::_get_osfhandle(fd));
  return handle != INVALID_HANDLE_VALUE && FlushFileBuffers(handle) != 0;
#else
  return ::fsync(fd) == 0;
#endif
}

bool FlushFile(const std::string& path) {
  // Windows flushes only through a handle that may write.
  const int fd = ::open(path.c_str(), (kWindows ? O_RDWR : O_RDONLY) | kBinary);
  if (fd < 0) return false;
  const bool flushed = Flush(fd);
  if (::close(fd) != 0 || !flushed) return false;
  return FlushFolderOf(path);
}

bool FlushFolderOf(const std::string& path) {
#ifdef _WIN32
  (void)path;
  return true;
#else
  const int fd = ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY);
  if (fd < 0) return false;
  const bool flushed = ::fsync(fd) == 0;
  return ::close(fd) == 0 && flushed;
#endif
}

bool Remove(const std::string& path) { return ::unlink(path.c_str()) == 0; }

bool RemoveFolder(const std::string& path) {
#ifdef _WIN32
  return ::_rmdir(path.c_str()) == 0;
#else
  return ::rmdir(path.c_str()) == 0;
#endif
}

bool IsSymbolicLink(const std::string& path) {
#ifdef _WIN32
  const DWORD attributes = GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
#else
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
#endif
}

bool MakeWritable(const std::string& path) { return ::chmod(path.c_str(), 0777) == 0; }

bool SetMode(const std::string& path, std::uint32_t mode) {
#ifdef _WIN32
  // The runtime knows only the owner-write bit: without it the file becomes read-only.
  const int win_mode = _S_IREAD | ((mode & 0200) != 0 ? _S_IWRITE : 0);
  return ::_chmod(path.c_str(), win_mode) == 0;
#else
  return ::chmod(path.c_str(), static_cast<mode_t>(mode & 07777)) == 0;
#endif
}

std::uint32_t CreationMask() {
  // The only way to read the mask is to set it and put it back, and for that moment every
  // file another thread creates would get mode 0666: it is read once, before any extraction
  // can run beside another (the program never changes it).
  static const std::uint32_t mask = [] {
#ifdef _WIN32
    const int old = ::_umask(0);
    ::_umask(old);
#else
    const mode_t old = ::umask(0);
    ::umask(old);
#endif
    return static_cast<std::uint32_t>(old);
  }();
  return mask;
}

std::string CurrentDirectory() {
  char buffer[4096];
#ifdef _WIN32
  if (::_getcwd(buffer, sizeof buffer) == nullptr) return {};
#else
  if (::getcwd(buffer, sizeof buffer) == nullptr) return {};
#endif
  return buffer;
}

std::string FullPath(const std::string& path) {
  if (path.empty()) return path;
#ifdef _WIN32
  char buffer[4096];
  return ::_fullpath(buffer, path.c_str(), sizeof buffer) != nullptr ? buffer : path;
#else
  if (path.front() == '/') return path;
  const std::string here = CurrentDirectory();
  if (here.empty()) return path;
  return here.back() == '/' ? here + path : here + '/' + path;
#endif
}

bool ChangeDirectory(const std::string& path) {
#ifdef _WIN32
  return ::_chdir(path.c_str()) == 0;
#else
  return ::chdir(path.c_str()) == 0;
#endif
}

bool MakeDirectory(const std::string& path) {
#ifdef _WIN32
  return ::_mkdir(path.c_str()) == 0;
#else
  return ::mkdir(path.c_str(), 0777) == 0;
#endif
}

bool Rename(const std::string& from, const std::string& to) {
#ifdef _WIN32
  // A file that another reader holds open (another program, or another treatment of the same
  // drop reading it as its input) cannot be replaced until it is closed: the reader is given
  // a moment. A read-only file is refused at once; the caller makes it writable.
  constexpr int kAttempts = 20;
  constexpr DWORD kPauseMs = 50;
  for (int attempt = 1;; ++attempt) {
    if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING) != 0) return true;
    const DWORD error = GetLastError();
    const DWORD attributes = GetFileAttributesA(to.c_str());
    const bool held = error == ERROR_SHARING_VIOLATION ||
                      (error == ERROR_ACCESS_DENIED && attributes != INVALID_FILE_ATTRIBUTES &&
                       (attributes & FILE_ATTRIBUTE_READONLY) == 0);
    if (!held || attempt == kAttempts) return false;
    Sleep(kPauseMs);
  }
#else
  return std::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef _WIN32
  if (MoveFileExA(from.c_str(), to.c_str(), 0) != 0) return true;
  if (GetLastError() == ERROR_ALREADY_EXISTS || GetLastError() == ERROR_FILE_EXISTS) errno = EEXIST;
  return false;
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a hard link is made only when the name is free (the old
  // name then goes; should it stay, the file is under its new name all the same).
  if (::link(from.c_str(), to.c_str()) == 0) {
    ::unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // Nor hard links (a FAT volume): the name is looked at, then taken.
  if (Exists(to)) {
    errno = EEXIST;
    return false;
  }
  return Rename(from, to);
#endif
}

bool ListDirectory(const std::string& path, std::vector<std::string>& names) {
  names.clear();
#ifdef _WIN32
  std::string pattern = path;
  if (!pattern.empty() && pattern.back() != '\\' && pattern.back() != '/' &&
      pattern.back() != ':')
    pattern += '\\';
  pattern += "*";
  WIN32_FIND_DATAA data;
  HANDLE find = FindFirstFileA(pattern.c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return false;
  do {
    std::string name = data.cFileName;
    if (name != "." && name != "..") names.push_back(name);
  } while (FindNextFileA(find, &data));
  FindClose(find);
  return true;
#else
  DIR* dir = ::opendir(path.empty() ? "." : path.c_str());
  if (dir == nullptr) return false;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return true;
#endif
}

}  // namespace files
