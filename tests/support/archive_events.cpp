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

archives::ExtractOptions HereWithSettings() { return explorer::ExtractOptionsInto(""); }

archives::ExtractOptions IntoWithSettings(const std::string& destination) {
  return explorer::ExtractOptionsInto(destination);
}

archives::AddOptions AddWithSettings() { return explorer::AddOptionsOfSettings(); }

}  // namespace testing_support
