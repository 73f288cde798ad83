// One treatment: everything the compression or restore of one file needs, owned by one object
// that its run makes. It is built from the run's options (by value), the dialogue it talks
// through and the keys of its drop, and treats one path after the other: a file, or a folder
// walked. Nothing of it is shared with another treatment, so that several can run at once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/dialogue.h"
#include "engine/container.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/staged_file.h"
#include "treatment/keys.h"
#include "treatment/options.h"
#include "treatment/state.h"
#include "treatment/totals.h"

namespace treatment {

// Results of CreateOutput and CheckOutputName.
inline constexpr int kOutputReady = 0;
inline constexpr int kOutputFailed = 1;     // reported
inline constexpr int kOutputDeclined = 3;   // the user kept the existing file
inline constexpr int kOutputDirectory = 4;  // a directory has the output's name

// Results of ReadMemberHeader besides the method number.
inline constexpr int kHeaderRefused = -1;   // abort_state is 1
inline constexpr int kHeaderNoMember = -2;  // a later member is not valid; earlier ones stand

inline constexpr const char* kErrorCaption = "Brivana error";

// The log's line before an output's name.
inline constexpr const char* kToLine = "To   :";

// What a run has done so far: its files, their bytes, and whether any was left undone.
class Treatment;

// What the engine says while it works on a treatment's files, turned into its boxes, log
// lines and abort state; also lent to the archive readers that decode through the engine.
class TreatmentEvents final : public engine::Events {
 public:
  explicit TreatmentEvents(Treatment& treatment) : t_(treatment) {}
  void Report(engine::IoContext& io, engine::Status status) override;
  std::optional<std::string> AskKey() override;
  void StoredName(const std::string& name) override;

 private:
  Treatment& t_;
};

class Treatment {
 public:
  // `keys` are the drop's, shared by its treatments; none: the treatment keeps its own.
  Treatment(const Options& options, common::Dialogue& dialogue, Keys* keys = nullptr);
  Treatment(const Treatment&) = delete;
  Treatment& operator=(const Treatment&) = delete;

  // Treats one dropped path: a file, or a folder walked. Returns the output name of the last
  // file treated.
  std::string TreatPath(const std::string& name);

  const RunTotals& totals() const { return totals_; }
  // The key last given, to restore or to encipher with.
  std::string key() const { return keys_->Current(); }

  // Gives a context of the engine this treatment's events, abort state, progress meter and
  // message pumping: the archive readers that decode through the engine report like it.
  void ConnectEngine(engine::IoContext& io);

  // The steps of one file, open to the tests that drive the engine through a treatment.
  // Reads the next member's header (reporting why it is refused): the method number,
  // kHeaderRefused or kHeaderNoMember.
  int ReadMemberHeader();
  // Restores the current member and tells the user what went wrong: 0 when restored (a
  // packed file whose length differs is kept), 1 otherwise.
  int RestoreMember();
  int ReportRestore(engine::Status status, int method = engine::kMethodDeflate);
  // Compresses the input into one member: 0, or 1 when abort_state is or becomes 1.
  int CompressMember(int level, std::uint32_t time_stamp);
  // The engine's options from the treatment's: key, cipher switch, threads, pumping.
  void ConfigureEngine();
  // Everything of the engine back to its start, wired to the treatment's files.
  void ResetEngine();
  // The "Brivana error" box with a warning icon.
  void ShowError(const std::string& text);
  // The output name from the input name for the current direction (naming.h).
  bool DeriveOutputName(std::string_view kind = {});
  // Shortens `name` by one step. 0, or 1 when it cannot be shortened (already reported).
  int ShortenName(std::string& name);

  Options options;
  common::Dialogue& dialogue;
  FileState state;

  // The engine's side: its buffers and counters, the files it reads and writes, the
  // container reader, and the events that turn what it says into boxes.
  engine::IoContext io;
  engine::FileSource input;
  engine::FileSink output;
  // The file behind `output`: written under a temporary name beside the output's name, which
  // it takes only once it is complete.
  files::StagedFile output_file;
  engine::GzipReader reader{io};
  TreatmentEvents events{*this};

 private:
  friend class TreatmentEvents;

  // The walk and the steps of one file (driver.cpp).
  bool LocateInput(const std::string& name);
  void ResetFile();
  void TreatFile();
  bool RunEngine();
  void CloseOutput();
  void ListStatistics();
  void Fail() { state.SetAbortState(kAbortError); }
  // The key to encipher with, asked in turn when it must be (cipher_key.cpp).
  bool SettleCipherKey();
  // The output (output.cpp).
  bool PlaceInDestination();
  int CheckOutputName();
  int CreateOutput();
  bool RestoreTimes(const std::string& name, const files::FileStatus& status);
  void AbandonOutputFile();
  bool CommitOutput(bool durable);
  void CheckTruncatedName();
  void FinishOutput();
  // Naming (naming.cpp).
  int ShortenCompressedName(std::string& name);
  char PartSeparator() const { return options.old_windows ? '_' : '.'; }
  // Restore errors (restore_errors.cpp).
  void AbandonOutput();
  int OfferRecovery(int method);
  void ShowWarning(const char* caption, const std::string& text);
  void ShowPlain(const std::string& text);
  void ShowOutOfMemory();
  void ErrorReport(std::string_view text);
  void WriteFailed();
  void ChangeDiskReport();
  void UseStoredName(const std::string& stored);
  void DrawProgress(std::uint64_t done, std::uint64_t total, engine::ProgressKind kind);

  Keys own_keys_;
  Keys* keys_;
  RunTotals totals_;
  files::FileStatus input_status_;
  std::uint32_t input_attributes_ = 0;
  std::uint64_t earlier_members_out_ = 0;  // restored bytes of the members before this one
  bool method_failed_ = false;
};

// The percentage saved between `a` bytes in and `b` bytes out (a is not 0); the same for a
// compression and its restore.
unsigned PercentSaved(std::uint64_t a, std::uint64_t b);
// "from%8u to%8u bytes %3u%%" of one file.
std::string StatisticsLine(std::uint64_t in, std::uint64_t out);
// The rule, the totals line and, when something went in, the saving line of a run.
std::vector<std::string> SummaryLines(std::uint64_t files, std::uint64_t in, std::uint64_t out);

}  // namespace treatment
