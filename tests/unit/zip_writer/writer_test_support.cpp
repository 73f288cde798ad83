/*
 * Helpers for the ZIP writer's tests: they build file trees on disk from Item lists, read trees
 * back as maps from relative path to content, and parse archive bytes on their own, apart from the
 * reader and the writer. MakeTree and Expected take the same items, and Expected gives the map
 * TreeOf should then return. Parse finds the end record, follows a ZIP64 locator when there is
 * one, and walks the central directory, also reading the local headers when asked. WriterTest
 * moves each test into its scratch folder, and TearDown turns off the file fault injection and
 * goes back to the earlier directory.
 */
#include "writer_test_support.h"

#include <cstdio>
#include <cstdlib>

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include "archive_events.h"
#include "archives/zip/zip_reader.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "scripted_host.h"

namespace zip_writer_test {
namespace {

// Joins root and relative with the host separator and swaps every '/' for it, so root "r" and
// "a/b" give "r\a\b" on Windows and "r/a/b" elsewhere.
std::string Native(const std::string& root, const std::string& relative) {
  std::string path = root;
  path += host::PathSeparator();
  for (char c : relative) path += c == '/' ? host::PathSeparator() : c;
  return path;
}

// Makes each ancestor folder from the top down, cutting at each '/'. "a/b/c.txt" makes "a" and
// then "a/b", and a folder item "a/b/" makes "a/b" too. A failed ASSERT here returns from this
// helper only.
void MakeFolders(const std::string& root, const std::string& relative) {
  for (std::size_t cut = relative.find('/'); cut != std::string::npos;
       cut = relative.find('/', cut + 1)) {
    const std::string folder = Native(root, relative.substr(0, cut));
    if (!files::IsDirectory(folder)) {
      ASSERT_TRUE(files::MakeDirectory(folder)) << folder;
    }
  }
}

// Recurses depth-first. Links are checked before folders, so a link to a folder is recorded as "->
// target" and not entered. A folder that cannot be listed adds nothing.
void Walk(const std::string& folder, const std::string& relative,
          std::map<std::string, std::string>& out) {
  std::vector<std::string> names;
  if (!files::ListDirectory(folder, names)) return;
  for (const std::string& name : names) {
    const std::string path = folder + host::PathSeparator() + name;
    files::FileStatus status;
    ASSERT_TRUE(files::StatLink(path, status)) << path;
    std::string target;
    if (status.is_link && files::ReadLink(path, target)) {
      out[relative + name] = "-> " + target;
    } else if (status.is_directory) {
      out[relative + name + "/"] = "";
      Walk(path, relative + name + "/", out);
    } else {
      out[relative + name] = testing_support::ReadFile(path);
    }
  }
}

// Little-endian reads. The bytes 0x50 0x4B give 0x4B50. at() throws when the bytes run short.
std::uint16_t U16(const std::string& b, std::size_t at) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b.at(at)) |
                                    (static_cast<unsigned char>(b.at(at + 1)) << 8));
}
std::uint32_t U32(const std::string& b, std::size_t at) {
  return U16(b, at) | (static_cast<std::uint32_t>(U16(b, at + 2)) << 16);
}
std::uint64_t U64(const std::string& b, std::size_t at) {
  return U32(b, at) | (static_cast<std::uint64_t>(U32(b, at + 4)) << 32);
}

// The data of the extra field `id`, or nothing.
std::optional<std::string> ExtraField(const std::string& extra, std::uint16_t id) {
  // Each field is an id (2 bytes), a size (2 bytes) and then its data. The scan stops when fewer
  // than 4 bytes remain, and substr cuts a size that runs past the end. For example, "01 00 08 00"
  // followed by 8 bytes gives those 8 bytes for id 1.
  for (std::size_t at = 0; at + 4 <= extra.size();) {
    const std::size_t size = U16(extra, at + 2);
    if (U16(extra, at) == id) return extra.substr(at + 4, size);
    at += 4 + size;
  }
  return std::nullopt;
}

}  // namespace

void MakeTree(const std::string& root, const std::vector<Item>& items) {
  for (const Item& item : items) {
    MakeFolders(root, item.path);
    const std::string path = Native(root, item.path);
    // A folder item ends in '/', which MakeFolders treats as a cut, so it already exists.
    if (!item.path.empty() && item.path.back() == '/') continue;  // made above
    // On Windows a link item makes nothing.
    if (item.link) {
#ifndef _WIN32
      ASSERT_EQ(::symlink(item.bytes.c_str(), path.c_str()), 0) << path;
#endif
      continue;
    }
    testing_support::WriteFile(path, item.bytes);
  }
}

std::map<std::string, std::string> TreeOf(const std::string& root) {
  std::map<std::string, std::string> tree;
  Walk(root, "", tree);
  return tree;
}

std::map<std::string, std::string> Expected(const std::vector<Item>& items,
                                            const std::string& prefix, bool links_as_files) {
  std::map<std::string, std::string> tree;
  // A non-empty prefix is a folder of its own in TreeOf's form.
  if (!prefix.empty()) tree[prefix] = "";
  for (const Item& item : items) {
    const std::string path = prefix + item.path;
    // The search starts after the prefix, so the prefix's own '/' is not added twice. With prefix
    // "p/" and item "a/b.txt" this adds "p/a/", and the line below adds "p/a/b.txt".
    for (std::size_t cut = path.find('/', prefix.size()); cut != std::string::npos;
         cut = path.find('/', cut + 1))
      tree[path.substr(0, cut + 1)] = "";
    if (path.back() == '/') continue;
    tree[path] = item.link && !links_as_files ? "-> " + item.bytes : item.bytes;
  }
  return tree;
}

namespace {

// The archive whose bytes from offset `base` on are `b`; with `locals`, every member's local
// header and data too (then `b` is the whole archive).
RawArchive Parse(const std::string& b, std::uint64_t base, bool locals) {
  RawArchive archive;
  std::size_t end = std::string::npos;
  // Searches backward from the last place a 22-byte end record can start. It takes the signature
  // whose comment length reaches exactly to the end of the bytes, so signature bytes inside the
  // comment are not taken for the record.
  for (std::size_t at = b.size() >= 22 ? b.size() - 22 : 0; at != std::string::npos; --at) {
    if (U32(b, at) == 0x06054B50 && at + 22 + U16(b, at + 20) == b.size()) {
      end = at;
      break;
    }
    // Stops at 0 before the unsigned index wraps around.
    if (at == 0) break;
  }
  EXPECT_NE(end, std::string::npos) << "no end record";
  if (end == std::string::npos) return archive;
  archive.comment = b.substr(end + 22, U16(b, end + 20));
  // In the end record the entry count is at +10, the directory offset at +16 and the comment
  // length at +20.
  std::uint64_t entries = U16(b, end + 10);
  std::uint64_t offset = U32(b, end + 16);
  // The ZIP64 locator is the 20 bytes just before the end record. At +8 it holds the absolute
  // offset of the ZIP64 end record, whose total entry count is at +32 and whose directory offset
  // is at +48.
  if (end >= 20 && U32(b, end - 20) == 0x07064B50) {
    archive.zip64_end = true;
    const auto record = static_cast<std::size_t>(U64(b, end - 20 + 8) - base);
    EXPECT_EQ(U32(b, record), 0x06064B50u);
    entries = U64(b, record + 32);
    offset = U64(b, record + 48);
  }
  // Offsets are absolute in the archive, so base is taken off to index into b. With base 5000, an
  // offset of 5100 is index 100.
  std::size_t at = static_cast<std::size_t>(offset - base);
  for (std::uint64_t i = 0; i < entries; ++i) {
    // Each central header has 46 fixed bytes, followed by the name, the extra field and the
    // comment.
    EXPECT_EQ(U32(b, at), 0x02014B50u) << "entry " << i;
    RawMember m;
    m.made_by = U16(b, at + 4);
    m.version_needed = U16(b, at + 6);
    m.flags = U16(b, at + 8);
    m.method = U16(b, at + 10);
    m.crc = U32(b, at + 16);
    m.compressed_size = U32(b, at + 20);
    m.uncompressed_size = U32(b, at + 24);
    const std::size_t n = U16(b, at + 28);
    const std::size_t x = U16(b, at + 30);
    const std::size_t c = U16(b, at + 32);
    m.external_attributes = U32(b, at + 38);
    m.local_offset = U32(b, at + 42);
    m.name = b.substr(at + 46, n);
    m.central_extra = b.substr(at + 46 + n, x);
    m.comment = b.substr(at + 46 + n + x, c);
    // The ZIP64 field holds 8-byte values only for the fields set to 0xFFFFFFFF, in the order
    // uncompressed size, compressed size, offset. If only the offset is 0xFFFFFFFF, it is read
    // from byte 0.
    if (const std::optional<std::string> wide = ExtraField(m.central_extra, 0x0001)) {
      std::size_t used = 0;
      for (std::uint64_t* field : {&m.uncompressed_size, &m.compressed_size, &m.local_offset}) {
        if (*field != 0xFFFFFFFFu) continue;
        *field = U64(*wide, used);
        used += 8;
      }
    }
    // A local header has 30 fixed bytes, with the name length at +26 and the extra length at +28,
    // and the data follows. local_offset is used as is, which is right only when base is 0.
    if (locals) {
      const auto local = static_cast<std::size_t>(m.local_offset);
      EXPECT_EQ(U32(b, local), 0x04034B50u) << m.name;
      const std::size_t ln = U16(b, local + 26);
      const std::size_t lx = U16(b, local + 28);
      EXPECT_EQ(b.substr(local + 30, ln), m.name);
      m.local_extra = b.substr(local + 30 + ln, lx);
      m.data = b.substr(local + 30 + ln + lx, static_cast<std::size_t>(m.compressed_size));
    }
    archive.members.push_back(m);
    // Moves on to the next central header.
    at += 46 + n + x + c;
  }
  return archive;
}

}  // namespace

RawArchive ParseArchive(const std::string& bytes) {
  return Parse(bytes, 0, true);
}

RawArchive ParseDirectory(const std::string& tail, std::uint64_t base) {
  return Parse(tail, base, false);
}

// Returns the first match. When there is none, it records a non-fatal failure and returns a static
// empty member, so the caller can still read fields.
const RawMember& MemberNamed(const RawArchive& archive, const std::string& name) {
  for (const RawMember& m : archive.members) {
    if (m.name == name) return m;
  }
  ADD_FAILURE() << "no member " << name;
  static const RawMember kNone;
  return kNone;
}

bool HasExtraField(const std::string& extra, std::uint16_t id) {
  return ExtraField(extra, id).has_value();
}

// stderr is merged into the output. It returns the child's exit code, or -1 when popen fails or
// the child did not exit normally.
int Shell(const std::string& command, std::string* output) {
#ifdef _WIN32
  (void)command;
  (void)output;
  return -1;  // the peer tools live on the Linux side only
#else
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return -1;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output != nullptr) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

bool HasProgram(const std::string& name) {
  // `command -v` exits with 0 only when the shell finds the name. The name goes into the command
  // unquoted.
  return Shell("command -v " + name + " >/dev/null") == 0;
}

// Resets the scripted host's boxes and the interrupt flag, then enters the scratch folder so that
// relative paths are the names stored. If the change of directory fails, the test stops.
void WriterTest::SetUp() {
  scripted::Reset();
  interrupt::Clear();
  previous_directory_ = files::CurrentDirectory();
  ASSERT_TRUE(files::ChangeDirectory(dir_.path()));
}

void WriterTest::TearDown() {
  // -1 turns off the write and read failures a test may have set up.
  files::FailWritesAfter(-1);
  files::FailReadsAfter(-1);
  files::ChangeDirectory(previous_directory_);
}

// The result of MakeDirectory is ignored, so a folder that already exists is accepted.
std::string WriterTest::Folder(const std::string& name) const {
  const std::string path = Path(name);
  files::MakeDirectory(path);
  return path;
}

// One ChangeZipArchive call that only adds, with the boxes going to the scripted host.
zip::WriteOutcome WriterTest::Add(const std::string& archive, const std::vector<std::string>& paths,
                                  zip::WriteOptions options) {
  zip::ArchiveChanges changes;
  changes.add = paths;
  return zip::ChangeZipArchive(archive, changes, options, testing_support::Boxes());
}

zip::WriteOutcome WriterTest::Remove(const std::string& archive,
                                     const std::vector<std::string>& names) {
  zip::ArchiveChanges changes;
  changes.remove = names;
  return zip::ChangeZipArchive(archive, changes, {}, testing_support::Boxes());
}

std::map<std::string, std::string> WriterTest::ReadBack(const std::string& archive) {
  // The counter gives each call its own folder: read-back-0, then read-back-1, and so on.
  const std::string out = Path("read-back-" + std::to_string(folders_++));
  files::MakeDirectory(out);
  archives::ExtractOptions options;
  options.destination = out;
  // Counts the boxes before extracting, so that any box the reader adds fails the check below.
  const std::size_t boxes = scripted::Current().boxes.size();
  const archives::ExtractReport report =
      zip::ExtractZipArchive(archive, options, testing_support::Boxes());
  EXPECT_FALSE(report.Failed()) << archive;
  EXPECT_EQ(scripted::Current().boxes.size(), boxes) << "the reader reported a problem";
  return TreeOf(out);
}

std::vector<std::string> WriterTest::ListedNames(const std::string& archive) {
  archives::EntryList entries;
  const zip::ZipListing listing = zip::ListZipArchive(archive, entries, testing_support::Boxes());
  EXPECT_FALSE(listing.failed);
  std::vector<std::string> names;
  for (const archives::Entry& entry : entries) names.push_back(entry.name);
  return names;
}

std::vector<std::string> WriterTest::Boxes() const {
  std::vector<std::string> boxes;
  // Joins each box as caption|text, in the order they were shown.
  for (const auto& box : scripted::Current().boxes) boxes.push_back(box.caption + "|" + box.text);
  return boxes;
}

}  // namespace zip_writer_test
