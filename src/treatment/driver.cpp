// The walk of a dropped path and the treatment of one file: direction, output naming and
// creation, the engine run, statistics, times, attributes and the deletion of the input.
#include <array>
#include <optional>
#include <string_view>

#include "archives/classify.h"
#include "engine/restore_pipeline.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "treatment/naming.h"
#include "treatment/treatment.h"
#include "treatment/walk.h"

namespace treatment {
namespace {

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

}  // namespace

// Copies the name into input_name and reads its status; lists the reason when it fails.
bool Treatment::LocateInput(const std::string& name) {
  const auto fail = [this](const std::string& line) {
    if (!line.empty()) dialogue.Log(line, host::LogKind::kProblem);
    Fail();
    return false;
  };
  if (!state.input_name.Set(name)) {
    ShowError(kNameTooLongText);
    return fail("");
  }
  if (IsDriveRoot(name)) {
    dialogue.Log(name + kRootLine, host::LogKind::kProblem);
    return fail(kRootAdvice);
  }
  if (files::Stat(name, input_status_)) return true;
  const bool forced_compress = options.method_choice == 1;
  if (!state.restoring || (FindCompressedSuffix(name) && !forced_compress))
    return fail(name + kNotFound);
  for (std::string_view suffix : kTriedSuffixes) {
    const std::string candidate = WithSuffix(name, suffix);
    if (files::Stat(candidate, input_status_) && state.input_name.Set(candidate)) return true;
  }
  // None of the suffixed names exists either: say so rather than end silently.
  state.input_name.Set(name + kCompressedSuffix);
  return fail(name + kNotFound);
}

void Treatment::ResetFile() {
  state.recovered = false;
  state.abandon_handled = false;
  state.encrypted_input = false;
  state.remove_output = false;
  state.run_failed = false;
  state.keep_input = false;
  state.replace_agreed = false;
  method_failed_ = false;
  earlier_members_out_ = 0;
  io.cipher.Reset();
  io.decipher_input = false;
  io.disk_full = false;
  reader.Reset();
  input.fd = -1;
  output.Close();
  output_file.Abandon();
  ConfigureEngine();
}

// Runs the engine over the open files; restores every member of the input. A restore on
// more than one thread reads and writes beside the decoder until this returns, before the
// files are closed. False when the method failed.
bool Treatment::RunEngine() {
  std::optional<engine::RestorePipeline> pipeline;
  if (state.restoring) pipeline.emplace(io);
  for (;;) {
    const int failed = state.restoring
                           ? RestoreMember()
                           : CompressMember(options.level,
                                            static_cast<std::uint32_t>(input_status_.modify_time));
    if (failed != 0) return false;
    if (!state.restoring || reader.last_member() || interrupt::Received() != 0 ||
        state.abort_state == kAbortError || !reader.MoreInput())
      return true;
    const int header = ReadMemberHeader();
    if (header == kHeaderNoMember) state.keep_input = true;
    if (header < 0) return true;
    earlier_members_out_ += io.bytes_written;
    io.bytes_written = 0;
  }
}

void Treatment::CloseOutput() {
  if (output.fd < 0) return;
  const int closed = files::Close(output.fd);
  output.fd = -1;
  if (closed != 0) {
    ChangeDiskReport();
    Fail();
  }
}

void Treatment::ListStatistics() {
  dialogue.Log(kToLine + state.output_name.str());
  const std::uint64_t in = io.bytes_read;
  const std::uint64_t out = earlier_members_out_ + io.bytes_written;
  ++totals_.files_treated;
  totals_.total_in += in;
  totals_.total_out += out;
  dialogue.Log(StatisticsLine(in, out));
  dialogue.LogRedraw();
}

void Treatment::TreatFile() {
  state.abort_state = kAbortNone;
  if (host::AttributesApartFromMode())
    input_attributes_ = host::ReadAttributes(state.input_name.str());
  if (input_status_.size == 0) {
    dialogue.Log(state.input_name.str());
    dialogue.Log(kEmptyFile);
    return;
  }
  const int choice = options.method_choice;
  // Opened once: to be known by its first bytes, then read from its start.
  int input_fd = files::OpenRead(state.input_name.str());
  std::string_view kind;
  if (input_fd >= 0 && !archives::ClassifyOpened(input_fd, state.input_name.str(), kind)) {
    files::Close(input_fd);
    input_fd = -1;
  }
  state.restoring = choice == -1 || (choice == 0 && archives::IsCompressedKind(kind));
  reader.AcceptLzmaAlone(kind == archives::kKindLzma);

  dialogue.Log((state.restoring ? kRestoreLine : kCompressLine) + state.input_name.str());
  dialogue.LogRedraw();
  if (!state.restoring && !SettleCipherKey()) {
    // Nothing may be enciphered with a key the user did not give: the run ends here.
    dialogue.Log(kNoKeyLine);
    totals_.stopped = true;
    if (input_fd >= 0) files::Close(input_fd);
    Fail();
    return;
  }
  if (!DeriveOutputName(kind)) {
    ShowError(kNameTooLongText);
    if (input_fd >= 0) files::Close(input_fd);
    Fail();
    return;
  }
  if (input_fd < 0) {
    ShowError(kCannotOpenInput);
    Fail();
    return;
  }
  io.ResetCounters();
  input.fd = input_fd;
  io.input_size = static_cast<std::uint64_t>(input_status_.size);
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

  method_failed_ = !RunEngine();
  files::Close(input_fd);
  input.fd = -1;
  CloseOutput();
  if (interrupt::Received() != 0 && !state.recovered) method_failed_ = true;
  if (state.run_failed || (method_failed_ && !state.recovered)) {
    AbandonOutputFile();
    Fail();
    return;
  }
  ListStatistics();
  FinishOutput();
}

std::string Treatment::TreatPath(const std::string& name) {
  if (interrupt::Received() != 0 || totals_.stopped) return state.output_name.str();
  ResetFile();
  if (!LocateInput(name)) {
    totals_.any_error = true;
    return state.output_name.str();
  }
  if (input_status_.is_directory) {
    if (options.recursive) {
      FolderTree tree(name, input_status_, options.place != Options::Place::kBeside);
      while (const std::optional<FolderTree::WalkedFile> file = tree.NextFile())
        TreatPath(file->path);
      if (tree.failed()) totals_.any_error = true;
      tree.RestoreFolderTimes();
    } else {
      dialogue.ShowBox(host::Owner::kMainWindow, kMessageCaption, kDirectoryWarning,
                       host::kBoxOk | host::kBoxIconWarning);
    }
    return state.output_name.str();
  }
  TreatFile();
  dialogue.HideProgress();  // however the file ended, its bar goes with it
  if (state.abort_state == kAbortError) totals_.any_error = true;
  if (state.abort_state == kAbortDeclined) totals_.any_declined = true;
  return state.output_name.str();
}

}  // namespace treatment
