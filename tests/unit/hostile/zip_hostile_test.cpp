// ZIP members whose names try to leave the destination, and a self-extractor whose stub
// hides a second archive: nothing is written outside the destination, every refused member
// gets its box saying why, and what is extracted is what the listing shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/common/extract_options.h"
#include "archives/zip/zip_reader.h"
#include "folder_tree.h"
#include "hostile_names.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "stored_archives.h"
#include "test_files.h"

namespace {

constexpr const char* kRefused = "This name is refused, the file is not extracted: ";
constexpr std::size_t kNameColumn = 57;

TEST(ZipHostile, NoMemberIsWrittenOutsideTheDestination) {
  for (const bool keep_directories : {false, true}) {
    SCOPED_TRACE(keep_directories);
    testing_support::TempDir dir;
    const std::string out = dir.File("out");
    ASSERT_TRUE(files::MakeDirectory(out));
    std::vector<hostile::StoredMember> members;
    for (const auto& h : hostile::HostileNames()) members.push_back({h.name, "evil"});
    testing_support::WriteFile(dir.File("a.zip"), hostile::StoredZip(members));

    scripted::Reset();
    archives::ExtractOptions options;
    options.destination = out;
    options.keep_directories = keep_directories;
    zip::ExtractZipArchive(dir.File("a.zip"), options, testing_support::Boxes());

    EXPECT_EQ(hostile::WrittenOutside(dir.path(), "out", {"a.zip"}),
              std::vector<std::string>{});
    // Flat extraction keeps only each name's last component: nothing climbs out, nothing is
    // refused. With directories kept, each refused name has its own box naming the member.
    if (!keep_directories) continue;
    std::size_t refused = 0;
    std::size_t refusal_boxes = 0;
    const auto& boxes = scripted::Current().boxes;
    for (const auto& box : boxes) refusal_boxes += box.text.find(kRefused) != std::string::npos;
    for (const auto& h : hostile::HostileNames()) {
      if (!h.refused) continue;
      ++refused;
      const bool reported = std::any_of(boxes.begin(), boxes.end(), [&](const scripted::Box& b) {
        return b.text.rfind(h.name + "\n" + kRefused, 0) == 0;
      });
      EXPECT_TRUE(reported) << "no box for \"" << h.name << "\"";
    }
    EXPECT_EQ(refusal_boxes, refused);
  }
}

// The stub carries a complete archive of its own in front of the real one. The reader takes
// the archive the file's end record describes (what the self-extractor itself unpacks), and
// extracts exactly what it lists, only into the destination.
TEST(ZipHostile, SelfExtractorStubHidingASecondArchive) {
  testing_support::TempDir dir;
  const std::string out = dir.File("out");
  ASSERT_TRUE(files::MakeDirectory(out));
  std::string stub = "MZ" + std::string(200, '\x90');
  stub += hostile::StoredZip({{"hidden.txt", "hidden"}, {"../escape.txt", "evil"}});
  stub += std::string(100, '\x90');
  const std::string exe =
      stub + hostile::StoredZip({{"real.txt", "real"}}, static_cast<std::uint32_t>(stub.size()));
  testing_support::WriteFile(dir.File("setup.exe"), exe);

  scripted::Reset();
  std::vector<std::string> lines;
  zip::ListZipArchive(dir.File("setup.exe"), lines, testing_support::Boxes());
  std::vector<std::string> listed;
  for (const std::string& line : lines) {
    if (line.size() > kNameColumn && line.substr(kNameColumn).find("..") == std::string::npos)
      listed.push_back(line.substr(kNameColumn));
  }
  EXPECT_EQ(listed, std::vector<std::string>{"real.txt"});

  archives::ExtractOptions options;
  options.destination = out;
  zip::ExtractZipArchive(dir.File("setup.exe"), options, testing_support::Boxes());

  EXPECT_EQ(hostile::WrittenOutside(dir.path(), "out", {"setup.exe"}), std::vector<std::string>{});
  EXPECT_EQ(testing_support::ListTree(out), listed);
  EXPECT_EQ(testing_support::ReadFile(out + host::PathSeparator() + "real.txt"), "real");
}

}  // namespace
