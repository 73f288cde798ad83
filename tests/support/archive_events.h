// The archive readers' events for tests: the explorer's own boxes, so that the scripted host
// records every question and report as the user would see it.
#pragma once

#include <string>
#include <vector>

#include "archives/common/add_options.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"
#include "archives/common/session.h"
#include "explorer/archive_settings.h"

namespace testing_support {

archives::Events& Boxes();

// The session of the archive a test works on, as the explorer's model would keep it; a test
// starts with a fresh one by ResetTestSession().
archives::Session& TestSession();
void ResetTestSession();

// The archive settings the tests' extractions and adds use, as an explorer would hand them
// down; a test starts with the defaults by ResetArchiveSettings().
explorer::ArchiveSettings& ArchiveSettings();
void ResetArchiveSettings();

// An extraction into the current directory with the archive settings as they stand.
archives::ExtractOptions HereWithSettings();
// The same into `destination`.
archives::ExtractOptions IntoWithSettings(const std::string& destination);
// An add with the archive settings as they stand.
archives::AddOptions AddWithSettings();

// A reader's questions and reports, recorded instead of shown: every replace is refused, no
// recovery is tried.
class RecordedEvents final : public archives::Events {
 public:
  archives::ReplaceAnswer AskReplace(const std::string&, const std::string& name) override {
    asked.push_back(name);
    return archives::ReplaceAnswer::kNo;
  }
  bool AskRecover() override { return false; }
  void Report(const archives::Problem& problem) override { problems.push_back(problem); }

  std::vector<std::string> asked;
  std::vector<archives::Problem> problems;
};

}  // namespace testing_support
