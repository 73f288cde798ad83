// The output file of a treatment: where it goes, collisions with existing files, its
// creation, and what happens once it is complete.
#include <string_view>

#include "common/replace_question.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/staged_file.h"
#include "treatment/naming.h"
#include "treatment/treatment.h"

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

void CreateDirectoriesOnPath(const std::string& path) {
  // Most outputs go beside their inputs: one look at the folder saves a failed creation of
  // every folder above it.
  std::size_t last = path.size();
  while (last > 0 && !host::IsPathSeparator(path[last - 1])) --last;
  if (last > 1 && files::IsDirectory(path.substr(0, last))) return;
  for (std::size_t i = 1; i + 1 < path.size(); ++i) {
    if (host::IsPathSeparator(path[i]) && path[i - 1] != ':')
      files::MakeDirectory(path.substr(0, i + 1));
  }
}

}  // namespace

// False when the name under the destination does not fit the path buffer.
bool Treatment::PlaceInDestination() {
  const std::string output = state.output_name.str();
  switch (options.place) {
    case Options::Place::kDestination:
      return state.output_name.Set(options.destination + host::PathSeparator() +
                                   output.substr(BaseNameStart(output)));
    case Options::Place::kTreeInDestination:
      return state.output_name.Set(options.destination + TreeBelowDestination(output));
    case Options::Place::kBeside:
      break;
  }
  return true;
}

int Treatment::CheckOutputName() {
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
  if (SameFile(input_status_, existing)) {
    std::string text =
        kSameNameStart + state.input_name.str() + kSameNameMiddle + output + kSameNameEnd;
    if (output != state.input_name.str()) text += kSameNameAdvice;
    ShowError(text);
    Fail();
    return kOutputFailed;
  }
  if (!state.force && !common::AskReplace(dialogue, output)) {
    if (state.abort_state == kAbortNone) state.abort_state = kAbortDeclined;
    return kOutputDeclined;
  }
  // The existing file stays whole until the new one is complete and takes its name.
  state.replace_agreed = true;
  return kOutputReady;
}

int Treatment::CreateOutput() {
  if (!PlaceInDestination()) {
    ShowError(kNameTooLongText);
    files::Close(input.fd);
    Fail();
    return kOutputFailed;
  }
  // Beside its input, an output's folder is there already.
  if (options.place != Options::Place::kBeside) CreateDirectoriesOnPath(state.output_name.str());
  const int checked = CheckOutputName();
  if (checked != kOutputReady) {
    files::Close(input.fd);
    return checked;
  }
  const std::string name = state.output_name.str();
  output.fd = output_file.Create(name);
  if (output.fd < 0) {
    dialogue.Log(name + kCannotOpenOutput, host::LogKind::kProblem);
    files::Close(input.fd);
    Fail();
    return kOutputFailed;
  }
  // Only a file that this treatment created may be removed when it is abandoned.
  state.remove_output = true;
  return kOutputReady;
}

bool Treatment::RestoreTimes(const std::string& name, const files::FileStatus& status) {
  if (state.abort_state == kAbortError) return false;
  if (!host::SetFileTimes(name, status.access_time, status.modify_time)) return false;
  host::FixCreationTime(name);
  return true;
}

void Treatment::AbandonOutputFile() {
  output.Close();
  output_file.Abandon();
  state.remove_output = false;
}

// Gives the complete output its name, replacing the file that the user agreed to replace (a
// read-only one too, as the replacement always could). A file of the name that appeared
// while the output was written (another file of the drop, another program) is replaced only
// once the user agrees. False when the output did not take its name: after the box, or the
// user keeping that file; the output is then abandoned and the existing file stays whole.
bool Treatment::CommitOutput(bool durable) {
  const std::string name = output_file.target();
  files::StagedFile::CommitResult commit = output_file.CommitAs(durable, state.replace_agreed);
  if (commit == files::StagedFile::CommitResult::kNameTaken) {
    if (!state.force && !common::AskReplace(dialogue, name)) {
      AbandonOutputFile();
      state.SetAbortState(kAbortDeclined);
      return false;
    }
    state.replace_agreed = true;
    commit = output_file.CommitAs(durable, true);
  }
  if (commit != files::StagedFile::CommitResult::kDone &&
      !(files::MakeWritable(name) && output_file.Commit(durable))) {
    ShowError(kCannotReplaceStart + name + kCannotReplaceEnd);
    AbandonOutputFile();
    Fail();
    return false;
  }
  state.remove_output = false;
  return true;
}

// The file system of the oldest platforms may cut a name that does not fit it: a restored
// file keeps the cut name and the user is told; a compressed file is renamed shorter still,
// as its suffix must survive.
void Treatment::CheckTruncatedName() {
  std::string name = state.output_name.str();
  for (;;) {
    files::FileStatus created;
    if (!files::Stat(name, created) || !NameWasTruncated(name, created)) return;
    if (state.restoring) {
      ShowError(kNameTruncated);
      state.keep_input = true;
      return;
    }
    std::string shorter = name;
    if (ShortenName(shorter) != 0 || files::Exists(shorter) || !files::Rename(name, shorter)) {
      state.keep_input = true;
      return;
    }
    name = shorter;
    state.output_name.Set(name);
  }
}

void Treatment::FinishOutput() {
  output.Close();
  output_file.Retarget(state.output_name.str());
  if (state.abort_state == kAbortError) {
    // A partly recovered restore: kept as it is, under its name.
    CommitOutput(false);
    return;
  }
  const bool times_set = RestoreTimes(output_file.path(), input_status_);
  // The input goes only when its output is complete, closed, timed, on the disk under its
  // name, and nothing was said against this file. The flush comes before the permissions
  // and the attributes: a read-only output could not be flushed on Windows.
  const bool destroy_input = options.destroy_input && times_set && !state.keep_input;
  const bool flushed = !destroy_input || files::FlushFile(output_file.path());
  // The output is the input's content in another form: it gets the input's permissions.
  files::SetMode(output_file.path(), input_status_.mode & 0777);
  if (!CommitOutput(false)) return;
  if (host::NamesMayBeCut()) CheckTruncatedName();
  const std::string name = state.output_name.str();
  if (host::AttributesApartFromMode()) host::WriteAttributes(name, input_attributes_);
  if (!destroy_input || state.keep_input) return;
  if (!flushed || !files::FlushFolderOf(name) || !RemoveFile(state.input_name.str()))
    dialogue.Log(kCannotDeleteInput, host::LogKind::kProblem);
}

}  // namespace treatment
