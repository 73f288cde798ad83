/*
 * Keeps the tests' shared archive state in function-local statics, which are built on first use
 * and last for the whole program. It turns the current archive settings into extract and add
 * options through the explorer's own functions.
 */
#include "archive_events.h"

#include <memory>

#include "common/settings.h"
#include "explorer/archive_boxes.h"
#include "explorer/command_state.h"
#include "explorer/engines.h"

namespace testing_support {

archives::Events& Boxes() {
  static explorer::ArchiveBoxes boxes;
  return boxes;
}

archives::Session& TestSession() {
  static archives::Session session;
  return session;
}

// Assigns a default-constructed session, so references taken earlier from TestSession() see the
// fresh one.
void ResetTestSession() { TestSession() = archives::Session{}; }

explorer::ArchiveSettings& ArchiveSettings() {
  static explorer::ArchiveSettings settings;
  return settings;
}

void ResetArchiveSettings() {
  ArchiveSettings() = explorer::ArchiveSettings{};
}

namespace {

// The explorer's command state as a test's archive switches and the start settings make it.
std::unique_ptr<explorer::CommandState> CommandsWithSettings() {
  // A new CommandState is built on each call, so the options follow ArchiveSettings() as it stands
  // at that moment.
  auto commands = std::make_unique<explorer::CommandState>();
  commands->settings = common::StartSettings();
  commands->archive_settings = ArchiveSettings();
  return commands;
}

}  // namespace

archives::ExtractOptions HereWithSettings() {
  return explorer::ExtractOptionsInto(*CommandsWithSettings(), "");
}

archives::ExtractOptions IntoWithSettings(const std::string& destination) {
  return explorer::ExtractOptionsInto(*CommandsWithSettings(), destination);
}

archives::AddOptions AddWithSettings() { return explorer::AddOptionsOf(*CommandsWithSettings()); }

}  // namespace testing_support
