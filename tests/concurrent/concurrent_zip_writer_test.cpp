// Several ZIP archives written at once, each on two threads of its own (small members on the
// writer's workers, a large one through the block-parallel compressor), changed again, then
// extracted on two threads: every archive, every report and every file extracted must be
// what the same job gives alone.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"
#include "archives/zip/zip_reader.h"
#include "archives/zip/zip_writer.h"
#include "run_together.h"

namespace {

namespace fs = std::filesystem;

class JobEvents final : public archives::Events {
 public:
  archives::ReplaceAnswer AskReplace(const std::string&, const std::string&) override {
    return archives::ReplaceAnswer::kNo;
  }
  bool AskRecover() override { return false; }
  void Report(const archives::Problem& problem) override {
    log.push_back("report " + std::to_string(static_cast<int>(problem.code)) + ": " +
                  problem.member + " | " + problem.path);
  }
  void Progress(std::uint64_t done, std::uint64_t total) override {
    log.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  std::vector<std::string> log;
};

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Text that deflate shrinks, different for every seed.
std::string Text(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"archive ", "member ",   "thread ", "block ",
                                       "window ",  "deflate\n", "stored ", "name "};
  std::string out;
  std::uint32_t state = seed * 2654435761u + 1;
  while (out.size() < size) {
    state = state * 1103515245u + 12345u;
    out += kWords[(state >> 16) % 8];
  }
  out.resize(size);
  return out;
}

struct Outcome {
  std::vector<std::string> log;
  std::string archive;
  bool operator==(const Outcome&) const = default;
};

// Makes the tree in a folder of its own, writes its archive on two threads, then adds a file
// and deletes a member; the archive's bytes and every report and progress step.
Outcome WriteArchive() {
  std::string pattern = (fs::temp_directory_path() / "brivana-zip-writer-XXXXXX").string();
  EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
  const fs::path root(pattern);
  fs::create_directories(root / "tree" / "sub");
  for (std::uint32_t i = 0; i < 12; ++i)
    Write(root / "tree" / "sub" / ("f" + std::to_string(i) + ".txt"), Text(3000 + 700 * i, i));
  Write(root / "tree" / "large.txt", Text(1300 * 1024, 99));
  Write(root / "extra.txt", Text(5000, 100));
  // The same times everywhere, so that every job's archive is the same.
  const auto when = fs::file_time_type::clock::from_sys(
      std::chrono::sys_seconds{std::chrono::seconds{1700000000}});
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root))
    fs::last_write_time(item.path(), when);

  JobEvents events;
  zip::WriteOptions options;
  options.threads = 2;
  const std::string archive = (root / "a.zip").string();
  zip::ArchiveChanges make;
  make.add = {(root / "tree").string()};
  zip::WriteOutcome outcome = zip::ChangeZipArchive(archive, make, options, events);
  events.log.push_back("made: " + std::to_string(static_cast<int>(outcome.status)));
  zip::ArchiveChanges change;
  change.add = {(root / "extra.txt").string()};
  change.remove = {fs::path(root / "tree" / "sub" / "f3.txt").relative_path().generic_string()};
  outcome = zip::ChangeZipArchive(archive, change, options, events);
  events.log.push_back("changed: " + std::to_string(static_cast<int>(outcome.status)) +
                       ", removed " + std::to_string(outcome.removed));
  archives::ExtractOptions extract;
  extract.destination = (root / "out").string();
  extract.threads = 2;
  fs::create_directories(root / "out");
  const archives::ExtractReport report = zip::ExtractZipArchive(archive, extract, events);
  events.log.push_back("extracted: " + std::to_string(report.refused + report.damaged) +
                       (report.archive_failed ? ", failed" : ""));
  const fs::path extracted = root / "out" / root.relative_path() / "tree";
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root / "tree")) {
    if (item.is_directory()) continue;
    const fs::path relative = item.path().lexically_relative(root / "tree");
    const std::string got = Read(extracted / relative);
    events.log.push_back(relative.generic_string() +
                         (got == Read(item.path()) ? " whole" : " differs"));
  }
  // The names hold the job's own folder: only what follows it is compared.
  Outcome result{events.log, Read(archive)};
  for (std::size_t at;
       (at = result.archive.find(root.relative_path().generic_string())) != std::string::npos;)
    result.archive.erase(at, root.relative_path().generic_string().size());
  fs::remove_all(root);
  return result;
}

TEST(ConcurrentZipWriter, EveryArchiveWrittenAtOnceIsTheOneWrittenAlone) {
  const Outcome alone = WriteArchive();
  ASSERT_FALSE(alone.archive.empty());
  EXPECT_NE(std::find(alone.log.begin(), alone.log.end(), "changed: 0, removed 1"),
            alone.log.end());
  EXPECT_NE(std::find(alone.log.begin(), alone.log.end(), "extracted: 0"), alone.log.end());
  EXPECT_NE(std::find(alone.log.begin(), alone.log.end(), "large.txt whole"), alone.log.end());
  EXPECT_EQ(std::count_if(alone.log.begin(), alone.log.end(),
                          [](const std::string& line) { return line.ends_with(" differs"); }),
            1);  // the member deleted
  const std::vector<concurrent::Job<Outcome>> jobs = {{"writer", WriteArchive}};
  for (const Outcome& together : concurrent::RunTogether(jobs, 3)) {
    EXPECT_EQ(together.log, alone.log);
    EXPECT_TRUE(together.archive == alone.archive);
  }
}

}  // namespace
