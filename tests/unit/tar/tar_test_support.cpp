/*
 * Implements the TAR test fixture and an encoder that writes headers independently of the code
 * under test. It also holds wrappers that list an archive through tar::TarListArchive, plus
 * helpers for peer tools and file times. HeaderBlock fills one 512-byte block with octal fields
 * and a checksum. MemberBlocks puts an optional 'L' long-name record in front and adds the data
 * padded to blocks. BuildArchive appends a zero end block and pads to 10,240-byte records.
 */
#include "archive_events.h"
#include "tar_test_support.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "archives/tar/tar_list.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tar_test {

void TarTest::SetUp() {
  testing_support::ResetTestSession();
  testing_support::ResetArchiveSettings();
  scripted::Reset();
  // Saved so TearDown can restore the working directory after any InFolder or test changes it.
  previous_directory_ = files::CurrentDirectory();
}

void TarTest::TearDown() {
  files::ChangeDirectory(previous_directory_);
  testing_support::ResetTestSession();
  testing_support::ResetArchiveSettings();
}

std::string TarTest::Path(const std::string& relative) const {
  std::string path = dir_.path();
  path += host::PathSeparator();
  // Each '/' becomes the host separator, so "dir/y.txt" becomes dir_, separator, "dir", separator,
  // "y.txt".
  for (char c : relative) path += c == '/' ? host::PathSeparator() : c;
  return path;
}

std::string TarTest::CopyFixture(const std::string& name) const {
  const std::string copy = Path(name);
  // Tests work on a scratch copy, so the committed fixture under tar/ is never opened by the code
  // under test.
  testing_support::WriteFile(
      copy, testing_support::ReadFile(testing_support::FixturePath("tar/" + name)));
  return copy;
}

void TarTest::InFolder(const std::string& relative, const std::function<void()>& body) const {
  const std::string folder = Path(relative);
  std::filesystem::create_directories(folder);
  const std::string here = files::CurrentDirectory();
  // On failure the ASSERT returns from InFolder before body runs.
  ASSERT_TRUE(files::ChangeDirectory(folder));
  body();
  files::ChangeDirectory(here);
}

namespace {

// Writes value as zero-padded octal in width − 1 digits followed by a NUL; with width 8, mode 0644
// becomes "0000644" and a NUL. A value with more digits keeps only its leading width − 1.
void PutOctal(std::string& block, std::size_t offset, std::size_t width, std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%0*llo", static_cast<int>(width - 1),
                static_cast<unsigned long long>(value));
  std::memcpy(&block[offset], text, width - 1);
  block[offset + width - 1] = '\0';
}

std::string PadBlocks(std::string bytes) {
  // Rounds up to whole blocks: 3 bytes become 512, while 0 and 512 stay as they are.
  bytes.resize((bytes.size() + 511) / 512 * 512, '\0');
  return bytes;
}

}  // namespace

std::string HeaderBlock(const Member& m) {
  std::string block(512, '\0');
  // At most 100 name bytes are copied, and byte 99 is forced to NUL, so at most 99 characters
  // survive.
  std::memcpy(&block[0], m.name.data(), std::min<std::size_t>(m.name.size(), 100));
  block[99] = '\0';
  PutOctal(block, 100, 8, m.mode);
  PutOctal(block, 108, 8, 0);
  PutOctal(block, 116, 8, 0);
  // A non-negative size_field overrides the data size, so a test can write a size that disagrees
  // with the data.
  PutOctal(block, 124, 12,
           static_cast<std::uint64_t>(
               m.size_field >= 0 ? m.size_field : static_cast<std::int64_t>(m.data.size())));
  PutOctal(block, 136, 12, static_cast<std::uint64_t>(m.mtime));
  block[156] = m.type;
  std::memcpy(&block[157], m.link.data(), std::min<std::size_t>(m.link.size(), 100));
  // Eight bytes, the seven characters and their NUL, cover the magic and version fields at offsets
  // 257 to 264.
  std::memcpy(&block[257], "ustar  ", 8);
  std::memset(&block[148], ' ', 8);
  unsigned sum = 0;
  for (unsigned char c : block) sum += c;
  // The sum is taken with the field as spaces and written as six digits and a NUL; byte 155 is
  // then set back to a space.
  PutOctal(block, 148, 7, sum);
  block[155] = ' ';
  return block;
}

std::string MemberBlocks(const Member& m) {
  std::string out;
  // The 'L' record's data is the full name plus a NUL; the member's own header still holds the
  // name cut to 99 bytes.
  if (m.long_name_record) {
    Member record;
    record.name = "././@LongLink";
    record.type = 'L';
    record.data = m.name + '\0';
    record.mode = 0;
    record.mtime = 0;
    out += HeaderBlock(record) + PadBlocks(record.data);
  }
  out += HeaderBlock(m);
  // Link ('1') and directory ('5') members get no data blocks, whatever data holds.
  if (m.type != '1' && m.type != '5') out += PadBlocks(m.data);
  return out;
}

std::string PadToRecord(std::string bytes) {
  // Rounds up to whole records: 2,560 becomes 10,240, and 102,400 stays as it is.
  bytes.resize((bytes.size() + 10239) / 10240 * 10240, '\0');
  return bytes;
}

std::string BuildArchive(const std::vector<Member>& members) {
  std::string out;
  for (const Member& m : members) out += MemberBlocks(m);
  out += std::string(512, '\0');
  return PadToRecord(out);
}

std::vector<std::string> ListLines(const std::string& archive) {
  std::vector<std::string> lines;
  tar::TarListArchive(testing_support::TestSession(), archive, lines, testing_support::Boxes());
  return lines;
}

archives::EntryList ListEntries(const std::string& archive) {
  archives::EntryList entries;
  tar::TarListArchive(testing_support::TestSession(), archive, entries, testing_support::Boxes());
  return entries;
}

std::vector<std::string> Names(const archives::EntryList& entries) {
  std::vector<std::string> names;
  for (const archives::Entry& entry : entries) names.push_back(entry.name);
  return names;
}

std::vector<std::string> Names(const std::vector<std::string>& lines) {
  std::vector<std::string> names;
  // Names start at column 33; a line of 33 characters or fewer yields an empty name.
  for (const std::string& line : lines) names.push_back(line.size() > 33 ? line.substr(33) : "");
  return names;
}

bool HaveTool(const std::string& name) {
#ifdef _WIN32
  (void)name;
  return false;
#else
  // The shell's command -v exits with 0 only when the tool is found; on Windows the result is
  // always false.
  return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
#endif
}

int RunShell(const std::string& command) { return std::system(command.c_str()); }

std::int64_t ModifyTime(const std::string& path) {
  files::FileStatus status;
  // -1 when the file cannot be examined.
  if (!files::Stat(path, status)) return -1;
  return status.modify_time;
}

}  // namespace tar_test
