/*
 * Shared support for the explorer tests: hand-built TAR bytes, and a fixture that gives each test
 * a fresh command state with the temporary-folder variable pointed at its own folder. Helpers
 * write, compress and open archives in the scratch folder. SetUp records the current directory and
 * the variable's old value, and TearDown restores both before resetting again.
 */
#include "explorer_fixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "explorer/commands.h"
#include "explorer/engines.h"
#include "explorer/open_archive.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "common/dialogue.h"
#include "common/settings.h"
#include "treatment/run.h"
#include "treatment/state.h"

namespace explorer_test {

// Makes the model a TAR and appends an entry that holds only a name.
void AddTarEntry(explorer::Model& m, const std::string& name) {
  m.kind = explorer::kKindTar;
  m.format = &archives::FormatOf(archives::FormatId::kTar);
  archives::Entry entry;
  entry.name = name;
  m.entries.push_back(entry);
}
namespace {

constexpr std::size_t kBlock = 512;
// 20 blocks, 10240 bytes, the unit TarBytes pads an archive to.
constexpr std::size_t kRecord = 20 * kBlock;
constexpr std::size_t kNameOffset = 0;
constexpr std::size_t kModeOffset = 100;
constexpr std::size_t kSizeOffset = 124;
constexpr std::size_t kTimeOffset = 136;
constexpr std::size_t kChecksumOffset = 148;
constexpr std::size_t kTypeOffset = 156;
constexpr std::size_t kMagicOffset = 257;

#ifdef _WIN32
constexpr const char* kTempVariable = "TMP";
void SetVariable(const char* name, const std::string& value) { _putenv_s(name, value.c_str()); }
#else
constexpr const char* kTempVariable = "TMPDIR";
void SetVariable(const char* name, const std::string& value) {
  // An empty value unsets the variable, so a TMPDIR that was absent before SetUp is absent again
  // after TearDown.
  if (value.empty()) {
    unsetenv(name);
  } else {
    setenv(name, value.c_str(), 1);
  }
}
#endif

// Writes value as width - 1 zero-padded octal digits plus a NUL; width 8 and 0644 give 0000644.
void Octal(std::string& block, std::size_t offset, std::size_t width, unsigned long long value) {
  std::snprintf(&block[offset], width, "%0*llo", static_cast<int>(width - 1), value);
}

}  // namespace

std::string TarHeader(const std::string& name, std::uint64_t size) {
  std::string block(kBlock, '\0');
  // At most 99 bytes, so byte 99 stays NUL and ends the name.
  std::memcpy(&block[kNameOffset], name.data(), std::min<std::size_t>(name.size(), 99));
  Octal(block, kModeOffset, 8, 0644);
  // 11 digits hold sizes below 8^11; 5 << 30 is 5 x 8^10, written 50000000000.
  Octal(block, kSizeOffset, 12, size);
  Octal(block, kTimeOffset, 12, 1700000000);
  block[kTypeOffset] = '0';
  std::memcpy(&block[kMagicOffset],
              "ustar\0"
              "00",
              8);
  // The checksum is summed with its own field counted as eight blanks, then written as six digits
  // and a NUL, leaving the last blank.
  std::memset(&block[kChecksumOffset], ' ', 8);
  unsigned long sum = 0;
  for (unsigned char c : block) sum += c;
  Octal(block, kChecksumOffset, 7, sum);
  return block;
}

std::string TarBytes(const std::vector<std::pair<std::string, std::string>>& members) {
  std::string bytes;
  for (const auto& [name, data] : members) {
    bytes += TarHeader(name, data.size()) + data +
             std::string((kBlock - data.size() % kBlock) % kBlock, '\0');
  }
  bytes += std::string(2 * kBlock, '\0');
  // Whole records of 20 blocks, as TAR programs write them.
  return bytes + std::string((kRecord - bytes.size() % kRecord) % kRecord, '\0');
}

// Every test starts as a fresh explorer would, and leaves no work folder behind.
void ExplorerTest::ResetEverything() {
  scripted::Reset();
  // Removed before commands_ is replaced, while it still refers to the folder the last test used.
  commands_.work_folder.Remove();
  commands_ = explorer::CommandState{};
  commands_.settings = common::StartSettings();
}

void ExplorerTest::SetUp() {
  ResetEverything();
  previous_directory_ = files::CurrentDirectory();
  const char* previous = std::getenv(kTempVariable);
  previous_temp_ = previous ? previous : "";
  // Temporary copies made by the code under test land in temp_, where TempNames can list them.
  SetVariable(kTempVariable, temp_.path());
}

void ExplorerTest::TearDown() {
  files::ChangeDirectory(previous_directory_);
  SetVariable(kTempVariable, previous_temp_);
  ResetEverything();
}

std::string ExplorerTest::WriteTar(const std::string& name,
                                   const std::vector<std::pair<std::string, std::string>>& members) {
  testing_support::WriteFile(Path(name), TarBytes(members));
  return Path(name);
}

std::string ExplorerTest::Gzipped(const std::string& path, const std::string& name) {
  common::HostDialogue dialogue;
  const std::string written =
      treatment::RunTreatment(treatment::OptionsOf(common::StartSettings(),
                                                   treatment::kModeCompress, 6, 0, 1),
                              dialogue, path)
          .output_name;
  EXPECT_TRUE(files::Exists(written)) << written;
  // The source is deleted and the output renamed, so the scratch folder holds only the compressed
  // file under name.
  files::Remove(path);
  EXPECT_TRUE(files::Rename(written, Path(name)));
  return Path(name);
}

bool ExplorerTest::Open(explorer::Model& m, const std::string& path) {
  m = explorer::Model{};
  const bool opened = explorer::OpenArchive(commands_, m, path);
  if (opened) explorer::ListArchive(m);
  // The view is rebuilt even when opening fails, and success also needs a valid listing.
  explorer::RebuildView(m);
  return opened && m.listing_valid;
}

std::string ExplorerTest::Work(const std::string& name) const {
  return Temp("brivana") + host::PathSeparator() + name;
}

std::vector<std::string> ExplorerTest::WorkNames() const {
  std::vector<std::string> names;
  files::ListDirectory(Temp("brivana"), names);
  return names;
}

std::vector<std::string> ExplorerTest::TempNames() const {
  std::vector<std::string> names;
  files::ListDirectory(temp_.path(), names);
  return names;
}

}  // namespace explorer_test
