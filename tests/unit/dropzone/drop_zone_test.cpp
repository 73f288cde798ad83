/*
 * Checks the drop zone's busy handling against the scripted host, which records each message box.
 * A drop made while another is handled is refused with a warning box owned by the main window, the
 * close refusal shows its own text, and treating dropped items leaves the work flag cleared.
 */
#include <gtest/gtest.h>

#include "scripted_host.h"
#include "common/dialogue.h"
#include "common/settings.h"
#include "shell/drop_zone.h"
#include "treatment/drop.h"

namespace {

TEST(DropZone, RefusesADropWhileAnotherIsHandled) {
  scripted::Reset();
  shell::DropZoneState state;
  // With drop_in_progress unset, the call lets the drop through and shows no box.
  EXPECT_FALSE(shell::RefuseDropWhileBusy(state));
  EXPECT_TRUE(scripted::Current().boxes.empty());

  state.drop_in_progress = true;
  EXPECT_TRUE(shell::RefuseDropWhileBusy(state));
  const auto& boxes = scripted::Current().boxes;
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].owner, host::Owner::kMainWindow);
  EXPECT_EQ(boxes[0].caption, "Attention !");
  EXPECT_EQ(boxes[0].text,
            "Brivana message :\nWork in progress !\nWait for the Zip End\nBefore to drop another "
            "files\nThank youTravail en cours !\n");
  EXPECT_EQ(boxes[0].style, host::kBoxIconWarning);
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
  shell::DropZoneState state;
  common::HostDialogue dialogue;
  std::vector<std::string> paths = {"nothing-here.txt"};
  {
    treatment::Drop drop(common::StartSettings(), dialogue);
    shell::TreatDroppedItems(state, drop, paths);
  }
  EXPECT_FALSE(state.work_in_progress);
  EXPECT_FALSE(scripted::Current().log.empty());
}

}  // namespace
