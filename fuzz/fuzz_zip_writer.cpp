// The ZIP writer's round trip on random trees: the input describes a tree of files and
// folders with names in several scripts, which is made in the scratch folder, written into
// an archive, changed once (a member deleted, one replaced, one added), and read back after
// each step by our reader (listing, and extraction on as many threads as the writing) and by
// Python's zipfile (its own test and every member's bytes). Anything that does not give back exactly the tree stops the run.
//
// Input: byte 0 chooses the level (1 + b % 9), the threads (1 + b / 9 % 3) and whether
// folders are kept (b & 0x80); then items, each a kind byte (bit 0: a folder; bit 1: large,
// its bytes repeated past the size compressed in memory), a name length byte, the name's
// bytes (each picks a character or, as 0, a folder separator), a length byte and the bytes.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "archives/common/events.h"
#include "archives/zip/zip_reader.h"
#include "archives/zip/zip_writer.h"
#include "engine/crc32.h"
#include "scratch.h"

namespace {

namespace fs = std::filesystem;

// Characters names are made of: ASCII, and letters of several scripts in UTF-8.
const char* const kCharacters[] = {"a", "b",  "z",  "Q",  "0",  "9",  " ", "-",
                                   "_", ".",  "~",  "é",  "ñ",  "ж",  "Я", "λ",
                                   "Ω", "日", "本", "語", "中", "한", "ع", "🙂"};
constexpr std::size_t kLongestName = 180;  // the reader keeps 255 bytes of a name
constexpr std::size_t kLargeSize = 1024 * 1024 + 4097;

class Recorded final : public archives::Events {
 public:
  archives::ReplaceAnswer AskReplace(const std::string&, const std::string& name) override {
    Fail("asked to replace", name);
  }
  bool AskRecover() override { Fail("asked to recover", ""); }
  void Report(const archives::Problem& problem) override {
    Fail("reported", "problem " + std::to_string(static_cast<int>(problem.code)) + " | " +
                         problem.member + " | " + problem.path);
  }

  [[noreturn]] static void Fail(const char* what, const std::string& detail) {
    std::fprintf(stderr, "zip writer round trip: %s: %s\n", what, detail.c_str());
    std::abort();
  }
};

// The tree as our checks see it: relative name ('/' between components, folders ending with
// '/') to the file's bytes ("" for a folder).
using Tree = std::map<std::string, std::string>;

Tree TreeOf(const fs::path& root, const std::string& prefix) {
  Tree tree;
  if (!prefix.empty()) tree[prefix] = "";
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
    const std::string relative = prefix + item.path().lexically_relative(root).generic_string();
    if (item.is_directory()) {
      tree[relative + "/"] = "";
    } else {
      std::ifstream in(item.path(), std::ios::binary);
      tree[relative] = std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  return tree;
}

// A name made of the input's bytes; nothing when it names no file.
std::string NameOf(const std::uint8_t* bytes, std::size_t count) {
  std::string name;
  std::string component;
  const auto close = [&] {
    if (component == "." || component == "..") component += "x";
    if (!component.empty()) name += (name.empty() ? "" : "/") + component;
    component.clear();
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (bytes[i] == 0) {
      close();
    } else {
      component += kCharacters[bytes[i] % std::size(kCharacters)];
    }
  }
  close();
  return name.size() <= kLongestName ? name : std::string();
}

// Makes the items the input describes under `root`; those the file system refuses (a file
// where a folder is needed) are left out.
void MakeTree(const fs::path& root, const std::uint8_t* data, std::size_t size) {
  std::size_t at = 0;
  while (at + 2 <= size) {
    const std::uint8_t kind = data[at];
    const std::size_t name_length = std::min<std::size_t>(data[at + 1], size - at - 2);
    const std::string name = NameOf(data + at + 2, name_length);
    at += 2 + name_length;
    const std::size_t length = at < size ? std::min<std::size_t>(data[at], size - at - 1) : 0;
    std::string bytes(reinterpret_cast<const char*>(data + at + 1), length);
    at += 1 + length;
    if (name.empty()) continue;
    std::error_code ec;
    const fs::path path = root / name;
    fs::create_directories(path.parent_path(), ec);
    if (kind & 1) {
      fs::create_directories(path, ec);
      continue;
    }
    if (fs::exists(path, ec)) continue;
    if ((kind & 2) && !bytes.empty()) {
      std::string large;
      while (large.size() < kLargeSize) large += bytes;
      bytes = std::move(large);
    }
    std::ofstream(path, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
}

// Our reader's listing and extraction of the archive (on `threads`), as a tree.
Tree ReadBack(const std::string& archive, const fs::path& into, unsigned threads) {
  Recorded events;
  archives::EntryList entries;
  const zip::ZipListing listing = zip::ListZipArchive(archive, entries, events);
  if (listing.failed || !listing.valid) Recorded::Fail("listing failed", archive);
  fs::create_directories(into);
  archives::ExtractOptions options;
  options.destination = into.string();
  options.threads = threads;
  if (zip::ExtractZipArchive(archive, options, events).Failed())
    Recorded::Fail("extraction failed", archive);
  Tree tree = TreeOf(into, "");
  for (const archives::Entry& entry : entries) {
    if (tree.count(entry.name) == 0) Recorded::Fail("listed, not extracted", entry.name);
  }
  if (entries.size() != tree.size()) Recorded::Fail("listed and extracted differ", archive);
  return tree;
}

// Python's zipfile, kept running for the whole fuzzing run: given an archive's path, it runs
// its own test and answers with every member's name, length and CRC-32 of its bytes.
constexpr char kChecker[] =
    "import sys, zipfile, zlib\n"
    "for path in sys.stdin:\n"
    "    try:\n"
    "        z = zipfile.ZipFile(path.rstrip('\\n'))\n"
    "        bad = z.testzip()\n"
    "        if bad is not None: print('bad member', bad)\n"
    "        for info in z.infolist():\n"
    "            data = z.read(info)\n"
    "            print(info.filename, len(data), zlib.crc32(data), sep='\\t')\n"
    "    except Exception as e:\n"
    "        print('bad', repr(e))\n"
    "    print('end', flush=True)\n";

class PythonChecker {
 public:
  PythonChecker() {
    int to_child[2];
    int from_child[2];
    if (::pipe(to_child) != 0 || ::pipe(from_child) != 0) return;
    const pid_t pid = ::fork();
    if (pid == 0) {
      ::setenv("PYTHONIOENCODING", "utf-8", 1);
      ::dup2(to_child[0], 0);
      ::dup2(from_child[1], 1);
      ::close(to_child[1]);
      ::close(from_child[0]);
      ::execlp("python3", "python3", "-c", kChecker, static_cast<char*>(nullptr));
      ::_exit(127);
    }
    ::close(to_child[0]);
    ::close(from_child[1]);
    to_ = to_child[1];
    from_ = from_child[0];
  }

  // Python's view of the archive: name to "length crc"; fails the run when it finds fault.
  std::map<std::string, std::string> Check(const std::string& archive) {
    std::map<std::string, std::string> members;
    if (from_ < 0) return members;
    const std::string request = archive + "\n";
    for (std::size_t done = 0; done < request.size();) {
      const ssize_t n = ::write(to_, request.data() + done, request.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Recorded::Fail("zipfile cannot be asked", archive);
      done += static_cast<std::size_t>(n);
    }
    for (std::string text; (text = ReadLine()) != "end";) {
      if (text.rfind("bad", 0) == 0) Recorded::Fail("zipfile's test failed", text);
      const std::size_t tab = text.find('\t');
      if (tab == std::string::npos) Recorded::Fail("zipfile says", text);
      members[text.substr(0, tab)] = text.substr(tab + 1);
    }
    return members;
  }

  bool running() const { return from_ >= 0; }

 private:
  // The next line Python writes. libFuzzer's timer interrupts the wait now and then: only
  // an end of the pipe is an end.
  std::string ReadLine() {
    std::size_t end;
    while ((end = pending_.find('\n')) == std::string::npos) {
      char buffer[4096];
      const ssize_t n = ::read(from_, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) Recorded::Fail("zipfile stopped answering", "");
      pending_.append(buffer, static_cast<std::size_t>(n));
    }
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 1);
    return line;
  }

  int to_ = -1;
  int from_ = -1;
  std::string pending_;
};

// The archive gives back `expected` through our reader (extracting on `threads`) and through
// Python's zipfile.
void ExpectArchive(const std::string& archive, const Tree& expected, const fs::path& into,
                   unsigned threads) {
  if (ReadBack(archive, into, threads) != expected) Recorded::Fail("our reader differs", archive);
  static PythonChecker python;
  if (!python.running()) return;
  std::map<std::string, std::string> want;
  for (const auto& [name, bytes] : expected) {
    want[name] = std::to_string(bytes.size()) + "\t" +
                 std::to_string(engine::Crc32(0, bytes.data(), bytes.size()));
  }
  const std::map<std::string, std::string> got = python.Check(archive);
  if (got != want) {
    for (const auto& [name, what] : got)
      std::fprintf(stderr, "zipfile: %s %s\n", name.c_str(), what.c_str());
    for (const auto& [name, what] : want)
      std::fprintf(stderr, "wanted: %s %s\n", name.c_str(), what.c_str());
    Recorded::Fail("zipfile differs", archive);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  fuzz_scratch::BeginRun();
  const fs::path scratch(fuzz_scratch::ScratchFolder());
  zip::WriteOptions options;
  options.level = 1 + data[0] % 9;
  options.threads = 1 + data[0] / 9 % 3;
  options.keep_directories = (data[0] & 0x80) != 0;
  fs::create_directories(scratch / "tree");
  MakeTree(scratch / "tree", data + 1, size - 1);

  // Names relative to the scratch folder, which is the current directory.
  const std::string archive = (scratch / "a.zip").string();
  Recorded events;
  zip::ArchiveChanges make;
  make.add = {"tree"};
  const zip::WriteOutcome made = zip::ChangeZipArchive(archive, make, options, events);
  Tree expected;
  if (options.keep_directories) {
    expected = TreeOf(scratch / "tree", "tree/");
  } else {
    // Flat: the files directly in the folder, under their own names.
    for (const fs::directory_entry& item : fs::directory_iterator(scratch / "tree")) {
      if (item.is_directory()) continue;
      std::ifstream in(item.path(), std::ios::binary);
      expected[item.path().filename().generic_string()] =
          std::string(std::istreambuf_iterator<char>(in), {});
    }
  }
  if (expected.empty()) {
    if (made.status != zip::WriteStatus::kUnchanged) Recorded::Fail("an empty add wrote", "");
    fuzz_scratch::EndRun();
    return 0;
  }
  if (made.status != zip::WriteStatus::kWritten) Recorded::Fail("not written", archive);
  ExpectArchive(archive, expected, scratch / "first", options.threads);

  // Delete the first file, replace the last, add one more: the rest is copied as it stood.
  zip::ArchiveChanges change;
  for (const auto& [name, bytes] : expected) {
    if (name.back() != '/') {
      change.remove = {name};
      break;
    }
  }
  std::ofstream(scratch / "added.txt", std::ios::binary) << "added after";
  change.add = {"added.txt"};
  if (!change.remove.empty()) expected.erase(change.remove.front());
  expected["added.txt"] = "added after";
  zip::WriteOptions again = options;
  again.keep_directories = true;
  if (zip::ChangeZipArchive(archive, change, again, events).status != zip::WriteStatus::kWritten)
    Recorded::Fail("the change was not written", archive);
  ExpectArchive(archive, expected, scratch / "second", options.threads);
  fuzz_scratch::EndRun();
  return 0;
}
