#include "archive_events.h"

#include "explorer/archive_boxes.h"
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

void ResetTestSession() { TestSession() = archives::Session{}; }

explorer::ArchiveSettings& ArchiveSettings() {
  static explorer::ArchiveSettings settings;
  return settings;
}

void ResetArchiveSettings() {
  ArchiveSettings() = explorer::ArchiveSettings{};
}

archives::ExtractOptions HereWithSettings() {
  return explorer::ExtractOptionsInto(ArchiveSettings(), "");
}

archives::ExtractOptions IntoWithSettings(const std::string& destination) {
  return explorer::ExtractOptionsInto(ArchiveSettings(), destination);
}

archives::AddOptions AddWithSettings() {
  return explorer::AddOptionsOf(ArchiveSettings());
}

}  // namespace testing_support
