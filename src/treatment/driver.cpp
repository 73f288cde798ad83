#include "treatment/driver.h"

#include <array>
#include <optional>
#include <string_view>

#include "engine/restore_pipeline.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "treatment/classify.h"
#include "treatment/engine_link.h"
#include "treatment/naming.h"
#include "treatment/state.h"

namespace treatment {

DriverState driver;

namespace {

constexpr std::size_t kMaxWalkedPath = 258;

constexpr const char* kErrorCaption = "Brivana error";

constexpr const char* kRootLine = "- I don't accept Root directory for safety :-) - ";
constexpr const char* kRootAdvice =
    "- Drag directly the files and directories \nfrom the root directory to Brivana ";
constexpr const char* kNotFound = "  ? - file not found - ";
constexpr const char* kMessageCaption = "Brivana Message ";
constexpr const char* kDirectoryWarning =
    "            Brivana alert message  :  \n\n         this file is a directory  :    Ignore "
    "\n\n        to treat directly directory you must change      \n   the configuration in "
    "the setup  \n  and choose : [ accept to work on directory ]!!\n";
constexpr const char* kEmptyFile = "Empty file : let intact .stop";
constexpr const char* kCompressLine = "ZIP  :";
constexpr const char* kRestoreLine = "UNZIP:";
constexpr const char* kNoKeyLine = "No key given : nothing compressed .";
constexpr const char* kCannotOpenInput = "Impossible to open this file\n\nabort !";
constexpr const char* kDirectoryInTheWay =
    "\n A directory already exist with the same name \nI can't create this file  .\n  solution "
    ": - change destination . \n                   sorry .\n";
constexpr const char* kCannotCreate =
    "     \n  Impossible to create destination file\n\nProtected drive or file in use by another "
    "program, abort !\n\n choose another destination drive\n\n    in the setup  .\n\n";

// Suffixes tried, in order, for a restore input named without one.
constexpr std::array<std::string_view, 5> kTriedSuffixes = {"z", ".gz", ".z", "-z", ".Z"};
constexpr std::size_t kShortExtension = 3;

void Fail() {
  SetAbortState(kAbortError);
}

bool IsDriveRoot(const std::string& name) {
  if (name.empty()) return false;
  if (name.size() >= 2 && host::IsPathSeparator(name.back()) && name[name.size() - 2] == ':')
    return true;
  for (char c : name)
    if (!host::IsPathSeparator(c)) return false;
  return true;  // "/" and the like
}

// The name with a compressed suffix appended, the extension first cut so that extension
// and suffix fit three characters.
std::string WithSuffix(const std::string& name, std::string_view suffix) {
  if (!suffix.empty() && suffix.front() == '.') suffix.remove_prefix(1);
  const std::size_t base = BaseNameStart(name);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot < base) return name + "." + std::string(suffix);
  const std::size_t keep = kShortExtension > suffix.size() ? kShortExtension - suffix.size() : 0;
  return name.substr(0, std::min(name.size(), dot + 1 + keep)) + std::string(suffix);
}

// Copies the name into input_name and reads its status; lists the reason when it fails.
bool LocateInput(const std::string& name) {
  const auto fail = [](const std::string& line) {
    if (!line.empty()) host::LogAdd(line, host::LogKind::kProblem);
    Fail();
    return false;
  };
  if (!state.input_name.Set(name)) {
    ShowError(kNameTooLongText);
    return fail("");
  }
  if (IsDriveRoot(name)) {
    host::LogAdd(name + kRootLine, host::LogKind::kProblem);
    return fail(kRootAdvice);
  }
  if (files::Stat(name, driver.input_status)) return true;
  const bool forced_compress = shell::settings.method_choice == 1;
  if (!state.restoring || (FindCompressedSuffix(name) && !forced_compress))
    return fail(name + kNotFound);
  for (std::string_view suffix : kTriedSuffixes) {
    const std::string candidate = WithSuffix(name, suffix);
    if (files::Stat(candidate, driver.input_status) && state.input_name.Set(candidate)) return true;
  }
  // None of the suffixed names exists either: say so rather than end silently.
  state.input_name.Set(name + kCompressedSuffix);
  return fail(name + kNotFound);
}

int CompressInput() {
  return CompressMember(driver.level, static_cast<std::uint32_t>(driver.input_status.modify_time));
}

void ResetFile() {
  state.recovered = false;
  state.abandon_handled = false;
  state.encrypted_input = false;
  state.remove_output = false;
  state.run_failed = false;
  state.keep_input = false;
  driver.method_failed = false;
  driver.earlier_members_out = 0;
  engine_link.io.cipher.Reset();
  engine_link.io.decipher_input = false;
  engine_link.io.disk_full = false;
  engine_link.reader.Reset();
  engine_link.input.fd = -1;
  engine_link.output.Close();
  engine_link.output_file.Abandon();
  ConfigureEngine();
}

// Runs the engine over the open files; restores every member of the input. A restore on
// more than one thread reads and writes beside the decoder until this returns, before the
// files are closed.
void RunEngine() {
  std::optional<engine::RestorePipeline> pipeline;
  if (state.restoring) pipeline.emplace(engine_link.io);
  for (;;) {
    if (driver.work_operation() != 0) {
      driver.method_failed = true;
      return;
    }
    if (!state.restoring || engine_link.reader.last_member() || interrupt::Received() != 0 ||
        state.abort_state == kAbortError || !engine_link.reader.MoreInput())
      return;
    const int header = ReadMemberHeader();
    if (header == kHeaderNoMember) state.keep_input = true;
    if (header < 0) return;
    driver.earlier_members_out += engine_link.io.bytes_written;
    engine_link.io.bytes_written = 0;
  }
}

void CloseOutput() {
  if (engine_link.output.fd < 0) return;
  const int closed = files::Close(engine_link.output.fd);
  engine_link.output.fd = -1;
  if (closed != 0) {
    ChangeDiskReport();
    Fail();
  }
}

void ListStatistics() {
  host::LogAdd(kToLine + state.output_name.str());
  const std::uint64_t in = engine_link.io.bytes_read;
  const std::uint64_t out = driver.earlier_members_out + engine_link.io.bytes_written;
  ++driver.files_treated;
  driver.total_in += in;
  driver.total_out += out;
  host::LogAdd(StatisticsLine(in, out));
  host::LogRedraw();
}

void TreatFile() {
  state.abort_state = kAbortNone;
  driver.input_attributes = host::ReadAttributes(state.input_name.str());
  if (driver.input_status.size == 0) {
    host::LogAdd(state.input_name.str());
    host::LogAdd(kEmptyFile);
    return;
  }
  const int choice = shell::settings.method_choice;
  const std::string_view kind = ClassifyByMagic(state.input_name.str());
  state.restoring = choice == -1 || (choice == 0 && IsCompressedKind(kind));
  driver.work_operation = state.restoring ? RestoreMember : CompressInput;
  engine_link.reader.AcceptLzmaAlone(kind == kKindLzma);

  host::LogAdd((state.restoring ? kRestoreLine : kCompressLine) + state.input_name.str());
  host::LogRedraw();
  if (!state.restoring && !SettleCipherKey()) {
    // Nothing may be enciphered with a key the user did not give: the run ends here.
    host::LogAdd(kNoKeyLine);
    driver.stopped = true;
    Fail();
    return;
  }
  if (!DeriveOutputName(kind)) {
    ShowError(kNameTooLongText);
    Fail();
    return;
  }

  const int input_fd = files::OpenRead(state.input_name.str());
  if (input_fd < 0) {
    ShowError(kCannotOpenInput);
    Fail();
    return;
  }
  engine_link.io.ResetCounters();
  engine_link.input.fd = input_fd;
  engine_link.io.input_size = static_cast<std::uint64_t>(driver.input_status.size);
  if (state.restoring && ReadMemberHeader() < 0) {
    files::Close(input_fd);
    Fail();
    return;
  }

  const int created = CreateOutput();
  if (created == kOutputDeclined) return;
  if (created == kOutputDirectory) {
    ShowError(state.output_name.str() + kDirectoryInTheWay);
    Fail();
    return;
  }
  if (created != kOutputReady) {
    ShowError(kCannotCreate);
    Fail();
    return;
  }

  RunEngine();
  files::Close(input_fd);
  engine_link.input.fd = -1;
  CloseOutput();
  if (interrupt::Received() != 0 && !state.recovered) driver.method_failed = true;
  if (state.run_failed || (driver.method_failed && !state.recovered)) {
    AbandonOutputFile();
    Fail();
    return;
  }
  ListStatistics();
  FinishOutput(driver.input_status);
}

}  // namespace

void ResetDriver() {
  driver = DriverState{};
  interrupt::Clear();
}

void ShowError(const std::string& text) {
  host::ShowBox(host::Owner::kMainWindow, kErrorCaption, text,
                host::kBoxOk | host::kBoxIconWarning);
}

void TreatPath(const std::string& name) {
  if (interrupt::Received() != 0 || driver.stopped) return;
  ResetFile();
  if (!LocateInput(name)) {
    driver.any_error = true;
    return;
  }
  if (driver.input_status.is_directory) {
    if (driver.recursive != 0) {
      const files::FileStatus directory_status = driver.input_status;
      TreatDirectory(name);
      RestoreTimes(name, directory_status);
    } else {
      host::ShowBox(host::Owner::kMainWindow, kMessageCaption, kDirectoryWarning,
                    host::kBoxOk | host::kBoxIconWarning);
    }
    return;
  }
  TreatFile();
  shell::HideProgress();  // however the file ended, its bar goes with it
  if (state.abort_state == kAbortError) driver.any_error = true;
  if (state.abort_state == kAbortDeclined) driver.any_declined = true;
}

void TreatDirectory(const std::string& dir) {
  std::vector<std::string> entries;
  if (!files::ListDirectory(dir, entries)) {
    Fail();
    driver.any_error = true;
    return;
  }
  const bool needs_separator =
      !dir.empty() && !host::IsPathSeparator(dir.back()) && dir.back() != ':';
  for (const std::string& entry : entries) {
    if (interrupt::Received() != 0 || driver.stopped) return;
    if (dir.size() + entry.size() + 1 > kMaxWalkedPath) {
      Fail();
      driver.any_error = true;
      continue;
    }
    const std::string path = needs_separator ? dir + host::PathSeparator() + entry : dir + entry;
    // A link to a folder is not walked: it would treat the same files twice (a compression
    // undone by the walk of the real folder) or never end (a link to a folder above it).
    if (files::IsSymbolicLink(path) && files::IsDirectory(path)) continue;
    TreatPath(path);
  }
}

namespace {

void WriteSummary() {
  host::Beep();
  for (const std::string& line :
       SummaryLines(driver.files_treated, driver.total_in, driver.total_out))
    host::LogAdd(line);
}

}  // namespace

void StartLog() {
  if (driver.drop_depth > 0 && driver.drop_logged) return;
  driver.files_treated = 0;
  driver.total_in = 0;
  driver.total_out = 0;
  driver.drop_logged = driver.drop_depth > 0;
  host::LogClear();
}

DropRun::DropRun() {
  if (driver.drop_depth++ > 0) return;
  driver.drop_logged = false;
  driver.run_key = RunKey::kUnasked;
}

DropRun::~DropRun() {
  if (--driver.drop_depth > 0) return;
  if (driver.drop_logged) WriteSummary();
  driver.drop_logged = false;
  driver.run_key = RunKey::kUnasked;
}

std::string RunTreatment(const std::string& path, int mode, int level, int recursive, int force) {
  driver.any_error = false;
  driver.any_declined = false;
  driver.stopped = false;
  // The key of an enciphering run is asked once for a whole drop.
  if (driver.drop_depth == 0) driver.run_key = RunKey::kUnasked;
  driver.level = level;
  driver.recursive = recursive;
  state.keep_stored_name = true;
  state.force = force != 0;
  state.abort_state = kAbortNone;
  state.restoring = mode == kModeRestore;

  // An interrupt, or a request to end, abandons the file under way; the handler only raises
  // flags that the engine loops test, and the output is removed once the loops have stopped.
  const interrupt::CatchScope catching([] { state.abort_state = kAbortError; });

  host::SetStatusTimer(100);
  StartLog();
  TreatPath(path);

  if (driver.drop_depth == 0) WriteSummary();
  host::SetStatusTimer(1000);
  return state.output_name.str();
}

}  // namespace treatment
