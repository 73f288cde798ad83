// Drives brivana.exe through its windows under Wine, one scenario per run:
//   gui_driver <scenario> <work folder>
// The work folder holds a fresh copy of brivana.exe. Checks go to driver.log, the verdict
// (PASS or FAIL) to result.txt; screenshots are taken by the runner script on request.
#include <cstring>
#include <string>

#include "driver_support.h"
#include "scenarios.h"

namespace {

struct Scenario {
  const char* name;
  void (*body)();
};

constexpr Scenario kScenarios[] = {
    {"startup_roles", scenarios::StartupRoles},
    {"drops", scenarios::Drops},
    {"setup_dialog", scenarios::SetupDialog},
    {"window_state", scenarios::WindowState},
    {"registration", scenarios::Registration},
    {"help_and_about", scenarios::HelpAndAbout},
    {"key_dialog", scenarios::KeyDialog},
    {"progress", scenarios::Progress},
    {"first_start_question", scenarios::FirstStartQuestion},
    {"explorer_browse", scenarios::ExplorerBrowse},
    {"explorer_restored_tar", scenarios::ExplorerRestoredTar},
    {"explorer_extract", scenarios::ExplorerExtract},
    {"explorer_utf8_zip", scenarios::ExplorerUtf8Zip},
    {"explorer_edit", scenarios::ExplorerEdit},
    {"explorer_zip", scenarios::ExplorerZip},
    {"explorer_marker", scenarios::ExplorerMarker},
    {"explorer_state", scenarios::ExplorerState},
    {"explorer_split", scenarios::ExplorerSplit},
    {"explorer_drag", scenarios::ExplorerDrag},
    {"explorer_clicks", scenarios::ExplorerClicks},
    {"explorer_destination", scenarios::ExplorerDestination},
    {"explorer_toolbar", scenarios::ExplorerToolbar},
    {"explorer_pax", scenarios::ExplorerPax},
    {"progress_ends", scenarios::ProgressEnds},
    {"explorer_no_destination", scenarios::ExplorerNoDestination},
    {"log_scroll", scenarios::LogScroll},
    {"paths_with_blanks", scenarios::PathsWithBlanks},
    {"names_in_any_script", scenarios::NamesInAnyScript},
};

}  // namespace

int main(int argc, char** argv) {
  if (scenarios::RecordAsViewer(argc, argv)) return 0;
  if (argc != 3) return 2;
  driver::run.work = argv[2];
  driver::run.program = driver::run.work + "\\brivana.exe";
  DeleteFileA((driver::run.work + "\\driver.log").c_str());
  // A drop zone left by an earlier run would take this run's files.
  const bool clean = FindWindowA("Brivana", nullptr) == nullptr;
  driver::Check(clean, "no drop zone of an earlier run is open");
  if (clean) {
    bool known = false;
    for (const Scenario& scenario : kScenarios) {
      if (std::strcmp(scenario.name, argv[1]) == 0) {
        known = true;
        scenario.body();
      }
    }
    driver::Check(known, std::string("scenario ") + argv[1] + " exists");
  }
  driver::EndAll();
  const bool passed = driver::run.failures == 0;
  driver::WriteText(driver::run.work + "\\result.txt", passed ? "PASS\n" : "FAIL\n");
  return passed ? 0 : 1;
}
