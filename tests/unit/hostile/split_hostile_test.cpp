// Split pieces whose header names a file outside the temporary directory: the joined file
// only ever takes the last component of the stored name, and a name with no usable last
// component is refused with its box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hostile_names.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "split/split.h"
#include "temp_override.h"
#include "test_files.h"
#include "unsplit_into_temp.h"

namespace {

// A one-piece set, byte by byte: signature, 260-byte name field, piece 1 of 1, the data.
std::string OnePiece(const std::string& stored_name, const std::string& data) {
  std::string bytes(266, '\0');
  bytes.replace(0, 4, "SP26");
  bytes.replace(4, std::min<std::size_t>(stored_name.size(), 259), stored_name.substr(0, 259));
  bytes[264] = 1;
  bytes[265] = 1;
  return bytes + data;
}

TEST(SplitHostile, JoinedFileStaysInTheTemporaryDirectory) {
  for (const auto& h : hostile::HostileNames()) {
    SCOPED_TRACE(h.name);
    testing_support::TempDir dir;
    const std::string temp = dir.File("temp");
    ASSERT_TRUE(files::MakeDirectory(temp));
    testing_support::TempDirectoryOverride temp_override(temp);
    const std::string piece = dir.File("set1.spt");
    testing_support::WriteFile(piece, OnePiece(h.name, "joined data"));

    scripted::Reset();
    std::string path = piece;
    const std::string type = testing_support::UnsplitIntoTemp(path);

    EXPECT_EQ(hostile::WrittenOutside(dir.path(), "temp", {"set1.spt"}),
              std::vector<std::string>{});
    const std::string last = h.name.substr(h.name.find_last_of("/\\:") + 1);
    if (last.empty() || last == "." || last == "..") {
      EXPECT_EQ(type, ".spt");
      ASSERT_EQ(scripted::Current().boxes.size(), 1u);
      EXPECT_EQ(scripted::Current().boxes[0].caption, "UnSplit message");
      EXPECT_EQ(scripted::Current().boxes[0].text,
                "The piece [ " + piece + " ] names no usable file : [ " + h.name +
                    " ]\n\n I can't restore it");
    } else if (type == ".spt" && !scripted::Current().boxes.empty()) {
      // A last component the file system will not take (too long): the create error.
      ASSERT_EQ(scripted::Current().boxes.size(), 1u);
      EXPECT_EQ(scripted::Current().boxes[0].caption, "UnSplit message");
    } else if (type == ".spt") {
      // Joined, but a name without an extension gives no type: the file is in the temporary
      // directory under the last component.
      EXPECT_EQ(testing_support::ReadFile(temp + host::PathSeparator() + last), "joined data");
    } else {
      EXPECT_EQ(path.compare(0, temp.size() + 1, temp + host::PathSeparator()), 0) << path;
      EXPECT_EQ(testing_support::ReadFile(path), "joined data");
    }
  }
}

}  // namespace
