#include <gtest/gtest.h>

#include "scripted_host.h"
#include "shell/drop_zone.h"

namespace {

TEST(DropZone, RefusesADropWhileAnotherIsHandled) {
  scripted::Reset();
  shell::ResetDropZone();
  EXPECT_FALSE(shell::RefuseDropWhileBusy());
  EXPECT_TRUE(scripted::Current().boxes.empty());

  shell::drop_zone.drop_in_progress = true;
  EXPECT_TRUE(shell::RefuseDropWhileBusy());
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, host::Owner::kMainWindow);
  EXPECT_EQ(boxes[0].caption, "Attention !");
  EXPECT_EQ(boxes[0].text,
            "Brivana message :\nWork in progress !\nWait for the Zip End\nBefore to drop another "
            "files\nThank youTravail en cours !\n");
  EXPECT_EQ(boxes[0].style, host::kBoxIconWarning);
  shell::ResetDropZone();
}

TEST(DropZone, CloseRefusalHasItsOwnText) {
  scripted::Reset();
  shell::ShowCloseRefused();
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Attention !");
  EXPECT_EQ(boxes[0].text,
            "Brivana message :\nWork in progress !\nWait for the Zip End\nBefore to drop another "
            "files\nThank you");
}

TEST(DropZone, TreatingAnItemClearsTheWorkFlagAfterwards) {
  scripted::Reset();
  shell::ResetDropZone();
  std::string path = "nothing-here.txt";
  shell::TreatDroppedItem(path);
  EXPECT_FALSE(shell::drop_zone.work_in_progress);
  EXPECT_FALSE(scripted::Current().log.empty());
}

}  // namespace
