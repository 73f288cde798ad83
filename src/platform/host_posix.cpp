// System services of the host layer on Linux and other POSIX systems.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include <array>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/command_line.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/profile.h"

// Passed as the environment of the grandchild started by posix_spawnp, so the program inherits
// this process's variables.
extern char** environ;

namespace host {
namespace {

// Finds `program` on PATH; empty when it is not there.
std::string FindOnPath(const std::string& program) {
  // Without PATH nothing is searched. The entries are split at ':' and tried in order. For
  // "/usr/bin:/bin", "/usr/bin/xdg-open" is tried first, start becomes 9, then "/bin/xdg-open",
  // and start 14 ends the loop.
  const char* path = std::getenv("PATH");
  if (path == nullptr) return {};
  std::string dirs = path;
  std::size_t start = 0;
  // "<=" lets the last entry, the one after the final ':', be tried once.
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string candidate = dirs.substr(start, end - start) + "/" + program;
    // The first candidate this process may execute wins, so earlier PATH entries take precedence.
    if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    start = end + 1;
  }
  return {};
}

// Starts a program without waiting for it. A double fork keeps no zombie behind.
bool Spawn(const std::vector<std::string>& args) {
  // argv points into the strings of `args`, which outlive both the fork and the spawn. exec needs
  // the closing null.
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  // The child only spawns the grandchild and exits at once. The parent waits for the child alone,
  // so the grandchild, orphaned, is never left as a zombie of this process.
  pid_t child = ::fork();
  if (child < 0) return false;
  if (child == 0) {
    ::setsid();
    // The console ignores SIGPIPE to see a closed pipe as a failed write; the programs it
    // starts get the default back, as an ignored signal would pass to them.
    ::signal(SIGPIPE, SIG_DFL);
    pid_t grandchild = 0;
    // posix_spawnp searches PATH for argv[0]. Exit 127 tells the parent that the start failed.
    int rc = ::posix_spawnp(&grandchild, argv[0], nullptr, nullptr, argv.data(), environ);
    ::_exit(rc == 0 ? 0 : 127);
  }
  // True when the grandchild was started, not when the program it runs succeeded.
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

bool IsOldWindows() { return false; }

// ReadAttributes derives the attributes from the mode bits.
bool AttributesApartFromMode() { return false; }

bool NamesMayBeCut() { return false; }

// Only glibc can hand freed heap back. Elsewhere this does nothing.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  ::malloc_trim(0);
#endif
}

std::string ProgramPath() {
  std::array<char, 4096> buffer{};
  // readlink writes no terminator, so the length it returns bounds the string. An error or an
  // empty result gives an empty path.
  ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
  if (n <= 0) return {};
  return std::string(buffer.data(), static_cast<std::size_t>(n));
}

std::string TempDirectory() {
  const char* dir = std::getenv("TMPDIR");
  // An empty TMPDIR counts as unset. The result is never empty, so back() is valid, and "/var/tmp"
  // becomes "/var/tmp/".
  std::string result = (dir != nullptr && *dir != '\0') ? dir : "/tmp";
  if (result.back() != '/') result += '/';
  return result;
}

char PathSeparator() { return '/'; }
bool IsPathSeparator(char c) { return c == '/'; }

std::string ProfileGetString(std::string_view section, std::string_view key,
                             std::string_view default_value, const std::string& path) {
  // The INI semantics promised in host.h live in the profile module.
  return profile::GetString(path, section, key, default_value);
}

int ProfileGetInt(std::string_view section, std::string_view key, int default_value,
                  const std::string& path) {
  return profile::GetInt(path, section, key, default_value);
}

bool ProfileWriteString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& path) {
  return profile::WriteString(path, section, key, value);
}

std::uint32_t ReadAttributes(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return kAttrInvalid;
  std::uint32_t attributes = 0;
  if (S_ISDIR(st.st_mode)) attributes |= kAttrDirectory;
  // The file is read-only only when no write bit at all is set. For example, 0444 counts as
  // read-only and 0644 does not.
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) attributes |= kAttrReadOnly;
  const char* base = std::strrchr(path.c_str(), '/');
  base = base ? base + 1 : path.c_str();
  // A base name starting with '.' is hidden, except "." and "..". So "dir/.cfg" with mode 0444
  // gives 0x03.
  if (base[0] == '.' && base[1] != '\0' && std::strcmp(base, "..") != 0) attributes |= kAttrHidden;
  // A writable, unhidden file gets archive (0x20), so no file reports 0.
  if (attributes == 0) attributes = S_ISDIR(st.st_mode) ? kAttrDirectory : kAttrArchive;
  return attributes;
}

bool WriteAttributes(const std::string& path, std::uint32_t attributes) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return false;
  // Keeps the setuid, setgid and sticky bits and drops the file type. Only the read-only attribute
  // has any effect.
  mode_t mode = st.st_mode & 07777;
  if (attributes & kAttrReadOnly) {
    mode &= ~static_cast<mode_t>(S_IWUSR | S_IWGRP | S_IWOTH);
  } else if ((mode & S_IWUSR) == 0) {
    // Clearing read-only restores only the owner's write bit, so 0444 becomes 0644, not 0666.
    mode |= S_IWUSR;
  }
  return ::chmod(path.c_str(), mode) == 0;
}

bool SetFileTimes(const std::string& path, std::int64_t access_time, std::int64_t modify_time) {
  std::array<timeval, 2> times{};
  times[0].tv_sec = static_cast<time_t>(access_time);
  // The microsecond fields stay zero, so sub-second times are set to whole seconds.
  times[1].tv_sec = static_cast<time_t>(modify_time);
  return ::utimes(path.c_str(), times.data()) == 0;
}

void FixCreationTime(const std::string&) {}  // no creation time to fix here

DriveType DriveTypeOf(const std::string&) { return DriveType::kFixed; }

bool StartProgram(const std::string& command_line) {
  // The shell parses the line, which is why CommandLineArgument quotes for the shell.
  return Spawn({"/bin/sh", "-c", command_line});
}

std::string CommandLineArgument(const std::string& path) {
  return command_line::QuotedForShell(path);
}

int RunShellVerb(const std::string& verb, const std::string& path) {
  constexpr int kStarted = 42;
  constexpr int kFailed = 2;  // file not found, as the shell says it
  std::string opener = FindOnPath("xdg-open");
  // Only "open" and "explore" map onto xdg-open. Others, or no xdg-open, give 31. A successful
  // start gives 42, above 32 as host.h requires.
  if (opener.empty() || (verb != "open" && verb != "explore")) return kShellNoAssociation;
  return Spawn({opener, path}) ? kStarted : kFailed;
}

namespace {
// Private to this process; ClipboardFiles returns a copy.
std::vector<std::string> clipboard_files;  // this process's own clipboard
}  // namespace

bool ClipboardPutFiles(const std::vector<std::string>& paths) {
  clipboard_files = paths;
  return true;
}
std::vector<std::string> ClipboardFiles() { return clipboard_files; }
void ClipboardEmpty() { clipboard_files.clear(); }

std::string FindAssociatedProgram(const std::string&) { return FindOnPath("xdg-open"); }

// Reports success, so callers go on as if the value were stored.
bool RegistrySetValue(const std::string&, const std::string&, const std::string&) { return true; }
std::string RegistryGetValue(const std::string&, const std::string&) { return {}; }
std::intptr_t ExtractIconHandle(const std::string&, int) { return 0; }

}  // namespace host
