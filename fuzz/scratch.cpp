/*
 * Keeps every file a fuzz target touches inside one per-process root under /tmp. Current builds
 * the root once, on first use. BeginRun empties the input and scratch children and enters scratch.
 * WriteInput records each file it places in input, and EndRun later checks that nothing else
 * appeared. IsInsideRoot is the path test the write guard relies on; it compares against the
 * resolved root, so the current directory and every later path must stay consistent with that
 * realpath.
 */
#include "scratch.h"

#include <dirent.h>
#include <fcntl.h>
#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <signal.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace fuzz_scratch {
namespace {

constexpr const char* kParent = "/tmp";
constexpr const char* kRootPrefix = "brivana-fuzz-";

struct Folders {
  std::string root;
  std::string scratch;
  std::string input;
  std::set<std::string> inputs_written;
};

[[noreturn]] void Fail(const char* what, const std::string& detail) {
  std::fprintf(stderr, "fuzz scratch: %s: %s\n", what, detail.c_str());
  std::abort();
}

int RemoveAny(const char* path, const struct stat*, int type, FTW*) {
  // Permissions are restored so a folder left unreadable can still be walked and emptied; links
  // are skipped because chmod would follow them. Failures are ignored here, since this is
  // best-effort cleanup.
  if (type != FTW_SL) ::chmod(path, 0700);
  ::remove(path);
  return 0;
}

void RemoveTree(const std::string& folder) {
  ::nftw(folder.c_str(), RemoveAny, 16, FTW_DEPTH | FTW_PHYS);
}

// libFuzzer ends some runs without the exit handlers, so each start also removes the roots
// of earlier targets that are no longer running ("brivana-fuzz-<pid>-...").
void RemoveStaleRoots() {
  DIR* dir = ::opendir(kParent);
  if (dir == nullptr) return;
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.rfind(kRootPrefix, 0) != 0) continue;
    // The pid is the digits right after the prefix; for "brivana-fuzz-4321-ab12cd" strtol stops at
    // the dash and yields 4321.
    const long pid = std::strtol(name.c_str() + std::strlen(kRootPrefix), nullptr, 10);
    // Signal 0 only probes: ESRCH means no such process, while EPERM (alive, another user) keeps
    // the root.
    if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
      stale.push_back(std::string(kParent) + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& folder : stale) RemoveTree(folder);
}

Folders& Current() {
  // Initialised once per process by the static local, so stale roots are swept and a root made
  // only on the first call.
  static Folders folders = [] {
    RemoveStaleRoots();
    Folders f;
    char pattern[64];
    std::snprintf(pattern, sizeof pattern, "%s/%s%ld-XXXXXX", kParent, kRootPrefix,
                  static_cast<long>(::getpid()));
    if (::mkdtemp(pattern) == nullptr) Fail("cannot make the root", pattern);
    char resolved[PATH_MAX];
    // Resolved so that the root compares equal to getcwd and realpath results even when /tmp is
    // itself a link.
    if (::realpath(pattern, resolved) == nullptr) Fail("cannot resolve the root", pattern);
    f.root = resolved;
    f.scratch = f.root + "/scratch";
    f.input = f.root + "/input";
    if (::mkdir(f.scratch.c_str(), 0700) != 0) Fail("cannot make", f.scratch);
    if (::mkdir(f.input.c_str(), 0700) != 0) Fail("cannot make", f.input);
    ::setenv("TMPDIR", f.scratch.c_str(), 1);
    // The handler leaves the tree first so that no current directory remains inside the folders
    // being removed.
    std::atexit([] {
      if (::chdir("/") == 0) RemoveTree(Current().root);
    });
    return f;
  }();
  return folders;
}

int RemoveEntry(const char* path, const struct stat*, int type, FTW* walk) {
  // The walk reports the folder itself last (FTW_DEPTH, level 0); skipping it empties the folder
  // without removing it, and any entry that cannot be removed aborts.
  if (walk->level == 0) return 0;  // keep the folder itself
  if (type != FTW_SL) ::chmod(path, 0700);
  if (::remove(path) != 0) Fail("cannot empty", path);
  return 0;
}

void Empty(const std::string& folder) {
  ::chmod(folder.c_str(), 0700);
  ::nftw(folder.c_str(), RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
}

std::vector<std::string> Names(const std::string& folder) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) Fail("cannot list", folder);
  while (dirent* entry = ::readdir(dir)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  return names;
}

// Removes "." and ".." lexically; false when ".." climbs above the start.
bool Normalise(const std::string& path, std::string& out) {
  // Example: "/r/a/./b/../c" gives parts r, a, c and "/r/a/c"; "/r/../.." empties the parts before
  // the second ".." and returns false. Empty parts from "//" or a trailing slash are dropped.
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (part == "..") {
      if (parts.empty()) return false;
      parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = end + 1;
  }
  out.clear();
  for (const std::string& part : parts) out += "/" + part;
  if (out.empty()) out = "/";
  return true;
}

bool Within(const std::string& path, const std::string& root) {
  // The separator check keeps a sibling such as "/tmp/rootX" from passing as inside "/tmp/root".
  return path == root || (path.size() > root.size() && path.compare(0, root.size(), root) == 0 &&
                          path[root.size()] == '/');
}

}  // namespace

const std::string& Root() { return Current().root; }
const std::string& ScratchFolder() { return Current().scratch; }
const std::string& InputFolder() { return Current().input; }

void BeginRun() {
  Folders& f = Current();
  Empty(f.scratch);
  Empty(f.input);
  f.inputs_written.clear();
  // Entering scratch after emptying makes relative output names land in the fresh folder; EndRun
  // checks the directory is still here.
  if (::chdir(f.scratch.c_str()) != 0) Fail("cannot enter", f.scratch);
}

std::string WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size) {
  Folders& f = Current();
  const std::string path = f.input + "/" + std::string(name);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (fd < 0) Fail("cannot write", path);
  std::size_t done = 0;
  while (done < size) {
    const ssize_t put = ::write(fd, data + done, size - done);
    // A zero or negative write aborts rather than looping; short writes continue from `done`.
    if (put <= 0) Fail("cannot write", path);
    done += static_cast<std::size_t>(put);
  }
  ::close(fd);
  // Only names written this way are allowed in the input folder when EndRun checks it.
  f.inputs_written.insert(std::string(name));
  return path;
}

void EndRun() {
  const Folders& f = Current();
  for (const std::string& name : Names(f.root)) {
    if (name != "input" && name != "scratch") Fail("written outside the scratch folder", name);
  }
  for (const std::string& name : Names(f.input)) {
    if (f.inputs_written.count(name) == 0) Fail("written into the input folder", name);
  }
  char cwd[PATH_MAX];
  // Compared with the resolved scratch path, so a chdir anywhere else aborts the run.
  if (::getcwd(cwd, sizeof cwd) == nullptr || f.scratch != cwd)
    Fail("the current directory moved", cwd);
}

bool IsInsideRoot(const std::string& path) {
  char cwd[PATH_MAX];
  if (::getcwd(cwd, sizeof cwd) == nullptr) return false;
  // Relative paths are taken against the current directory, which is the scratch folder during a
  // run.
  const std::string full = (!path.empty() && path[0] == '/') ? path : std::string(cwd) + "/" + path;
  std::string lexical;
  if (!Normalise(full, lexical) || !Within(lexical, Root())) return false;
  // A link inside the root could still lead out: resolve the folder that holds the name.
  const std::size_t slash = lexical.rfind('/');
  const std::string folder = slash == 0 ? "/" : lexical.substr(0, slash);
  char resolved[PATH_MAX];
  // When the holding folder does not exist yet there is no link to follow, and the lexical test
  // has already passed.
  if (::realpath(folder.c_str(), resolved) == nullptr) return true;  // nothing there to follow
  return Within(resolved, Root());
}

}  // namespace fuzz_scratch
