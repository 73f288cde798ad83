// The runtime library's POSIX-style file layer, with 64-bit sizes and offsets on every
// platform and binary mode always on. Portable: the differences between the Windows
// runtime and POSIX are kept inside files.cpp.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace files {

struct FileStatus {
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::uint32_t mode = 0;
  std::uint32_t link_count = 0;
  std::uint32_t owner = 0;
  std::uint32_t group = 0;
  std::int64_t size = 0;
  std::int64_t access_time = 0;
  std::int64_t modify_time = 0;
  std::int64_t change_time = 0;
  bool is_directory = false;
  bool is_regular = false;
  bool is_link = false;  // only from StatLink: the path names a symbolic link
};

// True when the path exists; fills `status`.
bool Stat(const std::string& path, FileStatus& status);
bool FStat(int fd, FileStatus& status);
// As Stat, but a symbolic link is described itself, not what it points at (POSIX; Windows
// has no links the runtime sees: the same as Stat there).
bool StatLink(const std::string& path, FileStatus& status);
// The text a symbolic link holds; false when `path` is no link or cannot be read.
bool ReadLink(const std::string& path, std::string& target);
bool Exists(const std::string& path);
bool IsDirectory(const std::string& path);
// The path itself is a symbolic link (on Windows, any reparse point: a link or a junction).
bool IsSymbolicLink(const std::string& path);

// Descriptors: -1 on failure, as the runtime gives them.
int OpenRead(const std::string& path);
int OpenReadWrite(const std::string& path);
int CreateExclusive(const std::string& path, int mode = 0666);  // fails when it exists
int CreateTruncate(const std::string& path, int mode = 0666);
int CreateOrOpen(const std::string& path, int mode = 0666);  // write-only, what it holds kept
// A descriptor that takes every byte written to it and keeps none (the null device).
int OpenDiscard();
long Read(int fd, void* buffer, std::size_t count);        // bytes read, 0 at end, -1 error
long Write(int fd, const void* buffer, std::size_t count);  // bytes written or -1
std::int64_t Seek(int fd, std::int64_t offset, int whence);
// Cuts (or extends with zeros) the file to `size` bytes.
bool Truncate(int fd, std::int64_t size);
int Close(int fd);

// Creates `path` exclusively; when a file or folder of that name exists, the name with
// "~1", "~2", ... before its extension, until one is free. The name taken goes into
// `created`; -1 when none could be made.
int CreateUnique(const std::string& path, int mode, std::string& created);

// Makes a new folder named `path`, or `path` numbered as CreateUnique numbers files when that
// is taken; only this call made it. Its name goes into `created`; false when none was made.
bool MakeUniqueDirectory(const std::string& path, std::string& created);
// Removes an empty folder.
bool RemoveFolder(const std::string& path);

// Forces what was written through `fd` to stable storage (fsync; FlushFileBuffers on
// Windows), so that a power cut cannot lose it once an older copy is gone.
bool Flush(int fd);
// The same for a closed file, and on POSIX also the entry of the folder that holds it,
// which a new or renamed file needs to be found again after a power cut.
bool FlushFile(const std::string& path);
// The entries of the folder that holds `path` (POSIX; Windows keeps them with the file).
bool FlushFolderOf(const std::string& path);

bool Remove(const std::string& path);       // unlink
bool SetMode(const std::string& path, std::uint32_t mode);  // chmod
std::uint32_t CreationMask();               // umask, read once without changing it
bool MakeWritable(const std::string& path); // chmod 0777
bool MakeDirectory(const std::string& path);
bool Rename(const std::string& from, const std::string& to);  // replaces an existing target
// Renames only when nothing has the name `to`: false, with errno EEXIST, when something has.
bool RenameNoReplace(const std::string& from, const std::string& to);

// Fault injection for the tests of lost data, process-wide and off by default. Once armed,
// Write lets files grow by `bytes` more bytes and then fails as a full disk does (a short
// count, then -1 with errno ENOSPC; overwriting what a file holds still works); Read lets
// `bytes` more bytes through and then fails with EIO. A negative count disarms.
void FailWritesAfter(std::int64_t bytes);
void FailReadsAfter(std::int64_t bytes);

std::string CurrentDirectory();
bool ChangeDirectory(const std::string& path);
// The path made absolute against the current directory (on Windows also against the
// current directory of its drive); as given when it is empty or that fails.
std::string FullPath(const std::string& path);

// Names in a directory, without "." and "..", in the order the platform lists them.
bool ListDirectory(const std::string& path, std::vector<std::string>& names);

}  // namespace files
