// Several archives at once: each thread lists an archive and extracts it into a folder of its
// own, and every result must match, line for line, report for report and byte for byte, what
// the same job gives alone. The readers are a table, one row per format.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "archives/arj/arj.h"
#include "archives/common/archive_input.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/extract_report.h"
#include "archives/common/session.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "archives/zip/zip_reader.h"
#include "fixture_bytes.h"
#include "platform/files.h"
#include "run_together.h"

namespace {

namespace fs = std::filesystem;

// Every question, report and progress step of one job, in order, as text.
class JobEvents final : public archives::Events {
 public:
  archives::ReplaceAnswer AskReplace(const std::string&, const std::string& name) override {
    log.push_back("replace? " + name);
    return archives::ReplaceAnswer::kNo;
  }
  bool AskRecover() override {
    log.push_back("recover?");
    return false;
  }
  void Report(const archives::Problem& problem) override {
    log.push_back("report " + std::to_string(static_cast<int>(problem.code)) + ": " +
                  problem.member + " | " + problem.path + " | " +
                  std::to_string(static_cast<int>(problem.refusal)));
  }
  void Progress(std::uint64_t done, std::uint64_t total) override {
    log.push_back("progress " + std::to_string(done) + "/" + std::to_string(total));
  }
  std::vector<std::string> log;
};

std::string Describe(const archives::ExtractReport& report) {
  return "refused " + std::to_string(report.refused) + ", damaged " +
         std::to_string(report.damaged) + (report.archive_failed ? ", archive failed" : "");
}

// One reader as the jobs drive it, through the archive's bytes and its name in the reports:
// the listing as lines (its result first), and the extraction of every member into
// `destination` (its report first), each adding to the job's log.
struct Reader {
  void (*list)(archives::ArchiveInput& input, const std::string& name, JobEvents& events);
  void (*extract)(archives::ArchiveInput& input, const std::string& name,
                  const std::string& destination, JobEvents& events);
};

void ListArj(archives::ArchiveInput& input, const std::string& name, JobEvents& events) {
  archives::EntryList entries;
  arj::Summary summary;
  const int result = arj::ListArjArchive(input, name, false, entries, events, summary);
  events.log.push_back("listed " + std::to_string(result) + ": " +
                       std::to_string(summary.member_count) + " members, " +
                       std::to_string(summary.total_uncompressed) + " bytes");
  archives::AppendListingLines(entries, arj::FormatListingLine, events.log);
}

void ExtractArj(archives::ArchiveInput& input, const std::string& name,
                const std::string& destination, JobEvents& events) {
  archives::ExtractOptions options;
  options.destination = destination;
  arj::Summary summary;
  const archives::ExtractReport report =
      arj::ExtractArjArchive(input, name, options, events, summary);
  events.log.push_back("extracted: " + Describe(report) + ", CRC errors " +
                       std::to_string(summary.error_count));
}

constexpr Reader kArj = {ListArj, ExtractArj};

// A TAR job is one open archive: its listing and its extraction share a session.
void ListTar(archives::ArchiveInput& input, const std::string& name, JobEvents& events) {
  archives::Session session;
  archives::EntryList entries;
  tar::TarListArchive(session, input, name, entries, events);
  events.log.push_back(std::string("listed") + (session.archive_invalid ? " (invalid)" : "") +
                       ": " + std::to_string(session.entry_count) + " members, " +
                       std::to_string(session.byte_total) + " bytes");
  archives::AppendListingLines(entries, tar::FormatListingLine, events.log);
}

void ExtractTar(archives::ArchiveInput& input, const std::string& name,
                const std::string& destination, JobEvents& events) {
  archives::Session session;
  archives::ExtractOptions options;
  options.destination = destination;
  input.Seek(0, SEEK_SET);
  events.log.push_back("extracted: " +
                       Describe(tar::TarExtractAll(session, input, name, options, events)));
}

constexpr Reader kTar = {ListTar, ExtractTar};

void ListZip(archives::ArchiveInput& input, const std::string& name, JobEvents& events) {
  archives::EntryList entries;
  const zip::ZipListing listing = zip::ListZipArchive(input, name, entries, events);
  events.log.push_back(std::string("listed") + (listing.failed ? " (failed)" : "") + ": " +
                       std::to_string(listing.member_count) + " members, " +
                       std::to_string(listing.total_uncompressed) + " bytes");
  archives::AppendListingLines(entries, zip::FormatListingLine, events.log);
}

void ExtractZip(archives::ArchiveInput& input, const std::string& name,
                const std::string& destination, JobEvents& events) {
  archives::ExtractOptions options;
  options.destination = destination;
  events.log.push_back("extracted: " +
                       Describe(zip::ExtractZipArchive(input, name, options, events)));
}

constexpr Reader kZip = {ListZip, ExtractZip};

struct Archive {
  const Reader& reader;
  const char* fixture;
};

// Sound archives of every method, host and header form, a text member, cut archives and
// hostile names.
const Archive kArchives[] = {
    // (No hard links: a linked copy takes the time of its extraction, which two runs need not
    // share.)
    {kTar, "tar/tar_gnu_sparse_plus_files.tar"},
    {kTar, "tar/tar_oldgnu_longname.tar"},
    {kTar, "tar/tar_mtime_epoch.tar"},
    {kTar, "tar/tar_truncated_in_data.tar"},
    {kTar, "tar/tar_traversal_dotdot.tar"},
    {kZip, "zip/commons_SHRUNK.ZIP"},
    {kZip, "zip/sharpcompress_Zip.reduce3.zip"},
    {kZip, "zip/commons_imploding-8Kdict-3trees.zip"},
    {kZip, "zip/zip_data_descriptor_streamed.zip"},
    {kZip, "zip/snyk_zip-slip.zip"},
    {kArj, "arj/words_m1.arj"},
    {kArj, "arj/words_m4.arj"},
    {kArj, "arj/text_lf3.arj"},
    {kArj, "arj/unix_host.arj"},
    {kArj, "arj/dated_2004_02_29.arj"},
    {kArj, "arj/arj_truncated.arj"},
    {kArj, "arj/arj_traversal_dotdot.arj"},
};

// What a job did: its log, then every file and folder it left, with its bytes and time.
struct Outcome {
  std::vector<std::string> log;
  std::map<std::string, std::string> tree;
  bool operator==(const Outcome&) const = default;
};

// The folder's content by relative path: a file's mode, time and bytes, or "folder".
std::map<std::string, std::string> ReadTree(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const fs::directory_entry& item : fs::recursive_directory_iterator(root)) {
    const std::string relative = item.path().lexically_relative(root).generic_string();
    if (item.is_directory()) {
      tree[relative] = "folder";
      continue;
    }
    struct stat status {};
    EXPECT_EQ(::stat(item.path().c_str(), &status), 0) << relative;
    std::ifstream in(item.path(), std::ios::binary);
    tree[relative] = std::to_string(status.st_mode & 07777) + " " +
                     std::to_string(status.st_mtime) + " " +
                     std::string(std::istreambuf_iterator<char>(in), {});
  }
  return tree;
}

// A folder of the job's own under the temporary directory.
std::string NewDestination() {
  std::string pattern = (fs::temp_directory_path() / "brivana-concurrent-XXXXXX").string();
  EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
  return pattern;
}

// Lists the archive, then extracts it into a new folder, reading it through `input`.
Outcome ListAndExtract(const Archive& archive, archives::ArchiveInput& input) {
  JobEvents events;
  archive.reader.list(input, archive.fixture, events);
  const std::string destination = NewDestination();
  archive.reader.extract(input, archive.fixture, destination, events);
  Outcome outcome{events.log, ReadTree(destination)};
  fs::remove_all(destination);
  return outcome;
}

Outcome FromMemory(const Archive& archive, const std::string& bytes) {
  archives::MemoryInput input(bytes);
  return ListAndExtract(archive, input);
}

Outcome FromFile(const Archive& archive) {
  const int fd = files::OpenRead(std::string(BRIVANA_FIXTURE_DIR) + "/" + archive.fixture);
  EXPECT_GE(fd, 0) << archive.fixture;
  archives::FileInput input(fd);
  Outcome outcome = ListAndExtract(archive, input);
  files::Close(fd);
  return outcome;
}

using Job = concurrent::Job<Outcome>;

// Every archive read from memory and from its file.
std::vector<Job> Jobs() {
  std::vector<Job> jobs;
  for (const Archive& archive : kArchives) {
    const std::string bytes = concurrent::FixtureBytes(archive.fixture);
    jobs.push_back({std::string(archive.fixture) + " from memory",
                    [&archive, bytes] { return FromMemory(archive, bytes); }});
    jobs.push_back({std::string(archive.fixture) + " from its file",
                    [&archive] { return FromFile(archive); }});
  }
  return jobs;
}

TEST(ConcurrentArchives, EveryJobGivesAtOnceWhatItGivesAlone) {
  const std::vector<Job> jobs = Jobs();
  std::vector<Outcome> alone;
  for (const Job& job : jobs) alone.push_back(job.run());

  const std::vector<Outcome> together = concurrent::RunTogether(jobs, 3);
  for (std::size_t i = 0; i < together.size(); ++i) {
    const Job& job = jobs[i % jobs.size()];
    const Outcome& expected = alone[i % jobs.size()];
    EXPECT_EQ(together[i].log, expected.log) << job.what;
    EXPECT_TRUE(together[i].tree == expected.tree) << job.what;
  }
}

// The reference runs are themselves sound: a sound archive extracts its member whole and
// without a report, memory and file give the same, and the damaged ones are reported.
TEST(ConcurrentArchives, TheJobsAloneReadTheirArchives) {
  const std::vector<Job> jobs = Jobs();
  std::map<std::string, Outcome> by_fixture;
  for (std::size_t i = 0; i < jobs.size(); i += 2) {
    const Outcome from_memory = jobs[i].run();
    EXPECT_TRUE(from_memory == jobs[i + 1].run()) << jobs[i].what;
    by_fixture[kArchives[i / 2].fixture] = from_memory;
  }
  const Outcome& words = by_fixture["arj/words_m1.arj"];
  ASSERT_EQ(words.tree.size(), 1u);
  const std::string& stored = words.tree.begin()->second;
  EXPECT_EQ(stored.substr(stored.find(' ', stored.find(' ') + 1) + 1),
            concurrent::FixtureBytes("arj/words30k.txt"));
  EXPECT_EQ(words.log.back(), "extracted: refused 0, damaged 0, CRC errors 0");

  const Outcome& unix_host = by_fixture["arj/unix_host.arj"];
  EXPECT_EQ(unix_host.log[0], "listed 0: 2 members, 13910 bytes");
  ASSERT_EQ(unix_host.tree.count("note.txt"), 1u);
  const std::string& note = unix_host.tree.at("note.txt");
  EXPECT_EQ(note.substr(note.find(' ') + 1), "1058178620 made on a UNIX host\n");

  EXPECT_EQ(by_fixture["tar/tar_oldgnu_longname.tar"].log.back(),
            "extracted: refused 0, damaged 0");
  EXPECT_EQ(by_fixture["tar/tar_traversal_dotdot.tar"].log.back(),
            "extracted: refused 1, damaged 0");
  EXPECT_EQ(by_fixture["zip/commons_SHRUNK.ZIP"].log.back(), "extracted: refused 0, damaged 0");
  EXPECT_EQ(by_fixture["zip/snyk_zip-slip.zip"].log.back(), "extracted: refused 1, damaged 0");
  EXPECT_EQ(by_fixture["arj/arj_truncated.arj"].log.back(),
            "extracted: refused 0, damaged 1, archive failed, CRC errors 0");
  EXPECT_EQ(by_fixture["arj/arj_traversal_dotdot.arj"].log.back(),
            "extracted: refused 1, damaged 0, CRC errors 0");
}

}  // namespace
