// ARJ members whose names try to leave the destination: nothing is written outside it, and
// every refused member gets its box saying why.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "archive_events.h"
#include "archives/arj/arj.h"
#include "hostile_names.h"
#include "platform/files.h"
#include "scripted_host.h"
#include "stored_archives.h"
#include "test_files.h"

namespace {

constexpr const char* kCaption = "Brivana_ARJ error ";
constexpr const char* kRefusedStart = "Member not extracted: ";

TEST(ArjHostile, NoMemberIsWrittenOutsideTheDestination) {
  for (const bool keep_directories : {false, true}) {
    SCOPED_TRACE(keep_directories);
    testing_support::TempDir dir;
    const std::string out = dir.File("out");
    ASSERT_TRUE(files::MakeDirectory(out));
    std::vector<hostile::StoredMember> members;
    for (const auto& h : hostile::HostileNames()) members.push_back({h.name, "evil"});
    testing_support::WriteFile(dir.File("a.arj"), hostile::StoredArj(members));

    scripted::Reset();
    testing_support::ArchiveSettings().extract_keep_directories = keep_directories;
    arj::ExtractArjArchive(dir.File("a.arj"), testing_support::IntoWithSettings(out),
                           testing_support::Boxes());

    EXPECT_EQ(hostile::WrittenOutside(dir.path(), "out", {"a.arj"}),
              std::vector<std::string>{});
    // Flat extraction keeps only each name's last component: nothing climbs out, nothing is
    // refused. With directories kept, each refused name has its own box naming the member.
    if (!keep_directories) continue;
    const auto& boxes = scripted::Current().boxes;
    std::size_t refused = 0;
    std::size_t refusal_boxes = 0;
    for (const auto& box : boxes) refusal_boxes += box.text.rfind(kRefusedStart, 0) == 0;
    for (const auto& h : hostile::HostileNames()) {
      if (!h.refused) continue;
      ++refused;
      bool reported = false;
      for (const auto& box : boxes) {
        reported = reported || (box.caption == kCaption &&
                                box.text.rfind(kRefusedStart, 0) == 0 &&
                                box.text.size() >= h.name.size() &&
                                box.text.compare(box.text.size() - h.name.size(),
                                                 h.name.size(), h.name) == 0);
      }
      EXPECT_TRUE(reported) << "no box for \"" << h.name << "\"";
    }
    EXPECT_EQ(refusal_boxes, refused);
  }
}

}  // namespace
