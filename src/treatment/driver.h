// The per-path driver between the drop zone and the engine: direction, directory walks,
// output naming and creation, collisions, the engine run, statistics, times, attributes
// and the deletion of inputs.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files.h"
#include "treatment/cipher_key.h"

namespace treatment {

inline constexpr int kModeCompress = 1;
inline constexpr int kModeRestore = 2;

// The log's line before an output's name.
inline constexpr const char* kToLine = "To   :";

// Results of CreateOutput and CheckOutputName.
inline constexpr int kOutputReady = 0;
inline constexpr int kOutputFailed = 1;     // reported
inline constexpr int kOutputDeclined = 3;   // the user kept the existing file
inline constexpr int kOutputDirectory = 4;  // a directory has the output's name

// The engine's compress or restore operation for one file (or member).
using WorkOperation = int (*)();

struct DriverState {
  bool busy = false;
  int level = 6;
  int recursive = 1;
  WorkOperation work_operation = nullptr;
  std::uint64_t files_treated = 0;
  std::uint64_t total_in = 0;
  std::uint64_t total_out = 0;
  files::FileStatus input_status;
  std::uint32_t input_attributes = 0;
  std::uint64_t earlier_members_out = 0;  // restored bytes of the members before this one
  bool method_failed = false;
  bool any_error = false;        // an error stopped a file of this run
  bool any_declined = false;     // a file of this run was left alone: its replacement declined
  int drop_depth = 0;            // above 0: the runs belong to one drop (see DropRun)
  bool drop_logged = false;      // the drop has emptied the log and counts in its totals
  bool stopped = false;          // the run ends before its next file (no key was given)
  RunKey run_key = RunKey::kUnasked;  // the key of this run's (or drop's) enciphering, once asked
  std::string explorer_program;  // empty: this program
  // Opens an archive in the explorer; null: start the explorer as a process of this program.
  int (*open_in_explorer)(const std::string& path) = nullptr;
};

extern DriverState driver;

void ResetDriver();

// Archives (.zip, .arj by content; .zip, .arj, .tgz, .tar by extension) belong to the
// explorer.
bool IsArchivePath(const std::string& path);

// One dropped item. 0 when refused or ignored, 1 when handled. The extension of the path
// is lower-cased in place.
int DispatchDroppedPath(std::string& path);

// One drop of several items (or the paths of one console command line), for as long as it
// lives: the log is emptied by the first treatment only, every file is logged, and one summary
// at the end totals them all; an enciphering drop asks for its key once. A treatment outside
// a drop logs and sums up on its own. Drops may nest (each dispatched item is one): the
// outermost one sums up.
class DropRun {
 public:
  DropRun();
  ~DropRun();
  DropRun(const DropRun&) = delete;
  DropRun& operator=(const DropRun&) = delete;
};

// Empties the log and the totals before the first output of a drop, or of a run alone.
void StartLog();

// Treats `path` (mode kModeCompress or kModeRestore); returns the output name of the last
// file treated.
std::string RunTreatment(const std::string& path, int mode, int level, int recursive, int force);

void TreatPath(const std::string& name);
void TreatDirectory(const std::string& dir);

int CreateOutput();
int CheckOutputName();
// Gives the complete output its name, times, permissions and attributes, then deletes the
// input when asked to.
void FinishOutput(const files::FileStatus& input_status);
// Removes the output of the current file, which is not complete.
void AbandonOutputFile();
// Gives `name` the access and modification times of `status`; false when it could not.
bool RestoreTimes(const std::string& name, const files::FileStatus& status);

// The percentage saved between `a` bytes in and `b` bytes out (a is not 0); the same for a
// compression and its restore.
unsigned PercentSaved(std::uint64_t a, std::uint64_t b);

// "from%8u to%8u bytes %3u%%" of one file.
std::string StatisticsLine(std::uint64_t in, std::uint64_t out);
// The rule, the totals line and, when something went in, the saving line of a run.
std::vector<std::string> SummaryLines(std::uint64_t files, std::uint64_t in, std::uint64_t out);

// "Brivana error" box with a warning icon.
void ShowError(const std::string& text);

}  // namespace treatment
