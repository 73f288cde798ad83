// The output file of a treatment: where it goes, collisions with existing files, its
// creation, and what happens once it is complete.
#include <string_view>

#include "output/replace_question.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/staged_file.h"
#include "shell/settings.h"
#include "treatment/driver.h"
#include "treatment/engine_link.h"
#include "treatment/naming.h"
#include "treatment/state.h"

namespace treatment {
namespace {

constexpr const char* kCannotOpenOutput = " Impossible to open this file , Abort .";
constexpr const char* kNameTruncated = " Attention, original name truncated\n";
constexpr const char* kCannotReplaceStart = " Impossible to replace  :  \n\n";
constexpr const char* kCannotReplaceEnd =
    "\n\n - protected file or in use by another application \n\n ";
constexpr const char* kSameNameStart = " Dropped file : \n\n";
constexpr const char* kSameNameMiddle = "\n\n and created file :\n\n";
constexpr const char* kSameNameEnd =
    "\n\n have the same name !\n rename this file and drop it again \n\n";
constexpr const char* kSameNameAdvice = "  or change the destination \n\n";
constexpr const char* kCannotDeleteInput = "Impossible to delete input file";

// Removes a file, making it writable first only when it refuses (a read-only file on
// Windows), so that a file that stays is never left open to everyone.
bool RemoveFile(const std::string& path) {
  if (files::Remove(path)) return true;
  return files::MakeWritable(path) && files::Remove(path);
}

// The input path below the destination, without its drive and without "." or ".."
// components, so that the copied tree stays under the destination.
std::string TreeBelowDestination(const std::string& path) {
  std::size_t start = 0;
  if (path.size() >= 2 && path[1] == ':') start = 2;
  std::string result;
  std::size_t part = start;
  for (std::size_t i = start; i <= path.size(); ++i) {
    if (i < path.size() && !host::IsPathSeparator(path[i])) continue;
    const std::string_view component(path.data() + part, i - part);
    if (!component.empty() && component != "." && component != "..") {
      result += host::PathSeparator();
      result += component;
    }
    part = i + 1;
  }
  return result;
}

// False when the name under the destination does not fit the path buffer.
bool PlaceInDestination() {
  const auto& settings = shell::settings;
  const std::string output = state.output_name.str();
  if (settings.use_arbo == 0 && (settings.use_destination & 1) != 0)
    return state.output_name.Set(settings.destination + host::PathSeparator() +
                                 output.substr(BaseNameStart(output)));
  if ((settings.use_arbo & settings.use_destination) != 0)
    return state.output_name.Set(settings.destination + TreeBelowDestination(output));
  return true;
}

void CreateDirectoriesOnPath(const std::string& path) {
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    if (host::IsPathSeparator(path[i]) && path[i - 1] != ':')
      files::MakeDirectory(path.substr(0, i + 1));
  }
}

}  // namespace

int CheckOutputName() {
  files::FileStatus existing;
  std::string output = state.output_name.str();
  if (!files::Stat(output, existing)) return kOutputReady;
  if (existing.is_directory) return kOutputDirectory;
  if (!state.restoring && NameWasTruncated(output, existing)) {
    if (ShortenName(output) == 0) {
      state.output_name.Set(output);
      if (!files::Stat(output, existing)) return kOutputReady;
    }
  }
  if (SameFile(driver.input_status, existing)) {
    std::string text =
        kSameNameStart + state.input_name.str() + kSameNameMiddle + output + kSameNameEnd;
    if (output != state.input_name.str()) text += kSameNameAdvice;
    ShowError(text);
    SetAbortState(kAbortError);
    return kOutputFailed;
  }
  if (!state.force) {
    if (!outputs::AskReplace(output)) {
      if (state.abort_state == kAbortNone) state.abort_state = kAbortDeclined;
      return kOutputDeclined;
    }
  }
  // The existing file stays whole until the new one is complete and takes its name.
  return kOutputReady;
}

int CreateOutput() {
  if (!PlaceInDestination()) {
    ShowError(kNameTooLongText);
    files::Close(engine_link.input.fd);
    SetAbortState(kAbortError);
    return kOutputFailed;
  }
  CreateDirectoriesOnPath(state.output_name.str());
  const int checked = CheckOutputName();
  if (checked != kOutputReady) {
    files::Close(engine_link.input.fd);
    return checked;
  }
  const std::string output = state.output_name.str();
  engine_link.output.fd = engine_link.output_file.Create(output);
  if (engine_link.output.fd < 0) {
    host::LogAdd(output + kCannotOpenOutput, host::LogKind::kProblem);
    files::Close(engine_link.input.fd);
    SetAbortState(kAbortError);
    return kOutputFailed;
  }
  // Only a file that this treatment created may be removed when it is abandoned.
  state.remove_output = true;
  return kOutputReady;
}

bool RestoreTimes(const std::string& name, const files::FileStatus& status) {
  if (state.abort_state == kAbortError) return false;
  if (!host::SetFileTimes(name, status.access_time, status.modify_time)) return false;
  host::FixCreationTime(name);
  return true;
}

void AbandonOutputFile() {
  engine_link.output.Close();
  engine_link.output_file.Abandon();
  state.remove_output = false;
}

namespace {

// Gives the complete output its name, replacing the file that the user agreed to replace (a
// read-only one too, as the replacement always could). False, after the box, when it could
// not: the output is then abandoned and the existing file stays as it was.
bool CommitOutput(bool durable) {
  files::StagedFile& file = engine_link.output_file;
  const std::string output = file.target();
  if (!file.Commit(durable) && !(files::MakeWritable(output) && file.Commit(durable))) {
    ShowError(kCannotReplaceStart + output + kCannotReplaceEnd);
    AbandonOutputFile();
    SetAbortState(kAbortError);
    return false;
  }
  state.remove_output = false;
  return true;
}

// The file system of the oldest platforms may cut a name that does not fit it: a restored
// file keeps the cut name and the user is told; a compressed file is renamed shorter still,
// as its suffix must survive.
void CheckTruncatedName() {
  std::string output = state.output_name.str();
  for (;;) {
    files::FileStatus created;
    if (!files::Stat(output, created) || !NameWasTruncated(output, created)) return;
    if (state.restoring) {
      ShowError(kNameTruncated);
      state.keep_input = true;
      return;
    }
    std::string shorter = output;
    if (ShortenName(shorter) != 0 || files::Exists(shorter) || !files::Rename(output, shorter)) {
      state.keep_input = true;
      return;
    }
    output = shorter;
    state.output_name.Set(output);
  }
}

}  // namespace

void FinishOutput(const files::FileStatus& input_status) {
  files::StagedFile& file = engine_link.output_file;
  engine_link.output.Close();
  file.Retarget(state.output_name.str());
  if (state.abort_state == kAbortError) {
    // A partly recovered restore: kept as it is, under its name.
    CommitOutput(false);
    return;
  }
  const bool times_set = RestoreTimes(file.path(), input_status);
  // The input goes only when its output is complete, closed, timed, on the disk under its
  // name, and nothing was said against this file. The flush comes before the permissions
  // and the attributes: a read-only output could not be flushed on Windows.
  const bool destroy_input =
      (shell::settings.destroy & 1) != 0 && times_set && !state.keep_input;
  const bool flushed = !destroy_input || files::FlushFile(file.path());
  // The output is the input's content in another form: it gets the input's permissions.
  files::SetMode(file.path(), input_status.mode & 0777);
  if (!CommitOutput(false)) return;
  CheckTruncatedName();
  const std::string output = state.output_name.str();
  host::WriteAttributes(output, driver.input_attributes);
  if (!destroy_input || state.keep_input) return;
  if (!flushed || !files::FlushFolderOf(output) || !RemoveFile(state.input_name.str()))
    host::LogAdd(kCannotDeleteInput, host::LogKind::kProblem);
}

}  // namespace treatment
