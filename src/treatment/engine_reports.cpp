// What the engine says about a treatment's files, as it happens and as results, turned into
// the boxes, log lines and abort state the user has always seen: the one place where a
// status becomes a text.
#include <cctype>
#include <string>

#include "archives/common/safe_name.h"
#include "common/key_rules.h"
#include "common/same_drive.h"
#include "engine/library_stream.h"
#include "platform/files.h"
#include "platform/host.h"
#include "treatment/naming.h"
#include "treatment/treatment.h"

namespace treatment {
namespace {

using engine::Status;

// Caption of the box WriteFailed shows when input and output are on the same drive. For other
// drives, kChangeDiskCaption goes with ChangeDiskReport.
constexpr const char* kDiskFullCaption = "Brivana Error disk full";
constexpr const char* kChangeDiskCaption = "Brivana error IV - Disk full";
constexpr const char* kReadErrorText = "\n\nRead error on this file, abort !";
constexpr const char* kUnknownFlagsText =
    "Unknow Flags  \n,I can't decompress \nLZW file format \n";
constexpr const char* kCorruptInputText = "corrupted input";
constexpr const char* kBadTableText = "Bad table\n";
constexpr const char* kNotValidText = "Compressed data not valid";
constexpr const char* kOutOfMemoryText = "Brivana alert message :\nAttention ! out of memory";
constexpr const char* kCorruptCaption = "ERROR when decompress";
constexpr const char* kCorruptText =
    "Brivana alert message :\n compressed data not valid I \nImpossible to decompress \n\n"
    "ERRORS in the file : \n";
constexpr const char* kCrcText =
    "Brivana alert message : \ncompressed data not valid III \nCRC Errors\nImpossible to "
    "decompress \n";
constexpr const char* kLengthText =
    "Brivana alert message : \ncompressed data not valid IV  \nImpossible to decompress \n";
constexpr const char* kUnknownMethodText = " Unknow compression method ,  Abort !";
constexpr const char* kNotOurFormat = " This file has not a Brivana format ";
constexpr const char* kCannotDecompress = " Impossible to decompress Abort ! ";
constexpr const char* kIgnoreError = " decompression ok , ignore error  !";
constexpr const char* kEmptyKeyText =
    "An empty key cannot restore anything:\nthe previous key is kept.";
// Divides engine::kDecoderMemoryLimit in MemoryLimitText, so the limit is shown in whole MiB with
// any remainder dropped by the integer division.
constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

constexpr const char* kDecryptionCaption = "Decryption error";
constexpr const char* kDecryptionText =
    " Brivana alert message :\n\nEncrypted file\nand the key you give me  \ndoes not "
    "correspond \n\nSorry , I can 't restore this file\n\n ";
constexpr const char* kRecoveryCaption = "decompression ERROR ";
constexpr const char* kThirsty = "thirsty compressed file ";
constexpr const char* kPartlyRecovered = "partly recovered ";
constexpr const char* kNotRecovered = " not recovered";

}  // namespace

// The memory limit's box: the limit, then the file.
std::string MemoryLimitText(const std::string& input) {
  // The limit comes first and the input path last, so a long path cannot push the number out of
  // view.
  return "Brivana alert message :\nThis file needs more than " +
         std::to_string(engine::kDecoderMemoryLimit / kMebibyte) +
         " MiB of memory to be restored:\nrefused.\n\nIn the file : \n" + input;
}

void Treatment::ShowWarning(const char* caption, const std::string& text) {
  // Every warning box belongs to the main window and has only an OK button and the warning icon.
  dialogue.ShowBox(host::Owner::kMainWindow, caption, text, host::kBoxOk | host::kBoxIconWarning);
}

void Treatment::ShowOutOfMemory() { ShowWarning(kErrorCaption, kOutOfMemoryText); }

void Treatment::ShowPlain(const std::string& text) {
  dialogue.ShowBox(host::Owner::kMainWindow, kErrorCaption, text, host::kBoxOk);
}

// A box "Brivana error" with the input path followed by `text`, then the output abandoned.
void Treatment::ErrorReport(std::string_view text) {
  // The text follows the path with no separator added here. AbandonOutput does nothing unless
  // state.remove_output is set, so the output may outlive this report.
  ShowPlain(state.input_name.str() + std::string(text));
  AbandonOutput();
}

// The output file goes before any box is shown. Which report follows depends on whether input and
// output share a drive, since only a different drive can be swapped. On that path,
// ChangeDiskReport stays silent when abort_state is already kAbortError.
void Treatment::WriteFailed() {
  AbandonOutputFile();
  const std::string input = state.input_name.str();
  const std::string output = state.output_name.str();
  if (common::SameDrive(input, output)) {
    ShowWarning(kDiskFullCaption, input + " ===> " + output +
                                      "\n\nThere is no more place on this disk \n" +
                                      "choose another destination for this file \n\n");
  } else {
    ChangeDiskReport();
  }
  // Both Fail and run_failed are set after the box, so the whole run is marked failed as well as
  // this file.
  Fail();
  state.run_failed = true;
}

// Puts the stored name in place of the last component of the output name.
void Treatment::UseStoredName(const std::string& stored) {
  // An empty result leaves the derived output name unchanged rather than producing a name that is
  // only a directory.
  std::string name = safe_name::LastComponent(stored, safe_name::PlatformRules().windows_names);
  if (name.empty()) return;  // nothing usable: the derived name stays
  // On the oldest platforms every dot but the last becomes an underscore, so "a.b.c" becomes
  // "a_b.c". A name without a dot is left as it is.
  if (options.old_windows) {
    const std::size_t last_dot = name.rfind('.');
    for (std::size_t i = 0; i < name.size(); ++i)
      if (name[i] == '.' && i != last_dot) name[i] = '_';
  }
  const std::string output = state.output_name.str();
  std::size_t base = output.size();
  while (base > 0 && !host::IsPathSeparator(output[base - 1])) --base;
  // When the joined name does not fit, the input is kept and the earlier output name is set back.
  // That earlier name already fitted, so this second Set is expected to succeed.
  if (!state.output_name.Set(output.substr(0, base) + name)) {
    ShowError(kNameTooLongText);
    state.keep_input = true;
    state.output_name.Set(output);
  }
}


// Maps statuses that arrive while the engine works. Statuses not listed are ignored here and left
// to the results that ReportRestore and ReadMemberHeader read.
void TreatmentEvents::Report(engine::IoContext&, Status status) {
  FileState& state = t_.state;
  switch (status) {
    case Status::kTruncated:
      // No box here: when restoring, AbandonOutput asks the recovery question or shows the
      // decryption box, once per file.
      t_.AbandonOutput();
      t_.Fail();
      break;
    case Status::kReadFailed:
      // Not damage: no recovery is offered and no key is blamed; the output goes.
      t_.ShowPlain(state.input_name.str() + kReadErrorText);
      if (state.remove_output) t_.AbandonOutputFile();
      t_.Fail();
      state.run_failed = true;
      break;
    case Status::kWriteFailed:
      t_.WriteFailed();
      break;
    case Status::kCorruptInput:
      // The input is kept so that damaged data is never deleted along with the output it failed to
      // produce.
      state.keep_input = true;
      t_.ErrorReport(kCorruptInputText);
      t_.Fail();
      break;
    case Status::kBadTable:
      state.keep_input = true;
      t_.ErrorReport(kBadTableText);
      t_.Fail();
      break;
    case Status::kBadTree:
      // Unlike the two cases above, the box shows no path.
      state.keep_input = true;
      t_.ShowPlain(kNotValidText);
      t_.AbandonOutput();
      t_.Fail();
      break;
    case Status::kUnknownFlags:
      // No Fail and no abandon: the treatment goes on after this box, and only the input's
      // deletion is blocked.
      state.keep_input = true;
      t_.ShowPlain(kUnknownFlagsText);
      break;
    default:
      break;
  }
}

std::optional<std::string> TreatmentEvents::AskKey() {
  // Set before the prompt, so a later data error on this file is reported as a wrong key rather
  // than as corruption.
  t_.state.encrypted_input = true;
  // The prompt is prefilled with the drop's shared key, so the key typed for one file is offered
  // to the next.
  const auto typed = t_.dialogue.AskKey(t_.state.input_name.str(), t_.keys_->Current());
  if (!typed) return std::nullopt;
  // A key that is too long is refused outright (nullopt), just like a cancelled prompt.
  if (common::CheckKey(*typed) == common::KeyProblem::kTooLong) {
    // Never cut: a cut key would restore with another key than the one typed.
    t_.ShowError(common::KeyProblemText(common::KeyProblem::kTooLong));
    return std::nullopt;
  }
  // Any other problem keeps the previous key, which is still returned. The input is kept because
  // the restore will run with a key the user did not type.
  if (common::CheckKey(*typed) == common::KeyProblem::kNone) {
    t_.keys_->Set(*typed);
  } else {
    t_.ShowError(kEmptyKeyText);
    t_.state.keep_input = true;
  }
  return t_.keys_->Current();
}

void TreatmentEvents::StoredName(const std::string& name) { t_.UseStoredName(name); }

int Treatment::ReadMemberHeader() {
  const Status status = reader.ReadHeader();
  switch (status) {
    case Status::kDone:
      // Only this case and kNoMoreMembers return without Fail.
      return reader.method();
    case Status::kNoMoreMembers:
      // A missing later member is only logged. The members already restored stand.
      dialogue.Log(kIgnoreError, host::LogKind::kProblem);
      return kHeaderNoMember;
    case Status::kNotOurFormat:
      dialogue.Log(kNotOurFormat, host::LogKind::kProblem);
      dialogue.Log(kCannotDecompress, host::LogKind::kProblem);
      break;
    case Status::kUnknownMethod:
      ShowError(kUnknownMethodText);
      break;
    case Status::kCutHeader:
      // The box is skipped once AbandonOutput has handled this file, and whenever the output is
      // marked for removal.
      if (!state.abandon_handled && !state.remove_output)
        ShowWarning(kCorruptCaption, std::string(kCorruptText) + state.input_name.str());
      break;
    default:
      break;
  }
  Fail();
  return kHeaderRefused;
}

int Treatment::RestoreMember() {
  const Status status = reader.RestoreMember();
  // The method of the header just read decides whether ReportRestore can offer to keep a damaged
  // result.
  return ReportRestore(status, reader.method());
}

// After the box of a damaged member of today's formats: the question whether to keep what
// was restored, as for a file cut short. Never the input's deletion.
int Treatment::OfferRecovery(int method) {
  // Older methods get no offer and no extra steps. For today's formats the input is kept, and
  // AbandonOutput asks whether to keep the partial output. Both paths return 1, so even a kept
  // partial output counts as a failure.
  if (!engine::IsLibraryMethod(method)) return 1;
  state.keep_input = true;
  AbandonOutput();
  Fail();
  return 1;
}

int Treatment::ReportRestore(Status status, int method) {

  // Only kDone and kLengthMismatch return 0.
  switch (status) {
    case Status::kDone:
      return 0;
    case Status::kLengthMismatch:
      // The bytes stand as restored; the user is told they do not match the stored length.
      state.keep_input = true;
      ShowPlain(kNotValidText);
      return 0;
    case Status::kNoMemory:
      ShowOutOfMemory();
      return 1;
    case Status::kBadData:
    case Status::kBadBlockType:
    case Status::kKeyMismatch:
      // One report per file: a full disk or an early end has already been told.
      if (io.disk_full || state.abandon_handled) return 1;
      // On an enciphered input, bad data most likely means a wrong key, so the key is blamed
      // instead of the file.
      if (state.encrypted_input) {
        ShowWarning(kDecryptionCaption, kDecryptionText);
      } else {
        ShowWarning(kCorruptCaption, kCorruptText + state.input_name.str());
      }
      return OfferRecovery(method);
    case Status::kMemoryLimit:
      if (io.disk_full || state.abandon_handled) return 1;
      ShowWarning(kErrorCaption, MemoryLimitText(state.input_name.str()));
      return OfferRecovery(method);
    case Status::kCrcMismatch:
      // Checksum and size mismatches get a plain box with no recovery offer, and keep_input is not
      // set here.
      ShowPlain(kCrcText);
      return 1;
    case Status::kSizeMismatch:
      ShowPlain(kLengthText);
      return 1;
    default:
      return 1;
  }
}

int Treatment::CompressMember(int level, std::uint32_t time_stamp) {
  engine::MemberSettings settings;
  settings.level = level;
  settings.time_stamp = time_stamp;
  // The stored name is the input's last component, taken without the Windows naming rules.
  settings.stored_name = safe_name::LastComponent(state.input_name.str(), false);
  const Status status = engine::GzipWriter(io).Write(settings);
  // Only a lack of memory gets a box here. Any status other than kDone returns 1.
  if (status == Status::kNoMemory) ShowOutOfMemory();
  return status == Status::kDone ? 0 : 1;
}

void Treatment::ChangeDiskReport() {
  // One report per file: once abort_state is kAbortError, the disk-change box is not shown again.
  if (state.abort_state == kAbortError) return;
  const std::string input = state.input_name.str();
  const std::string output = state.output_name.str();
  dialogue.ShowBox(host::Owner::kMainWindow, kChangeDiskCaption,
                output + "\n :There is no more place on \nthe destination drive =>   " +
                    "\n\n change the disk and click on <OK>\n     You will have to add the "
                    "file : \n" +
                    input + "\n On this new disk \n",
                host::kBoxOk);
  AbandonOutputFile();
  state.run_failed = true;
}

void Treatment::AbandonOutput() {
  // The output is touched only when it is marked for removal. It is closed before being removed or
  // offered.
  if (!state.remove_output) return;
  output.Close();
  // When compressing there is nothing worth keeping, so the file goes at once without a question.
  if (!state.restoring) {
    AbandonOutputFile();
    return;
  }
  // When restoring, the box appears at most once per file; abandon_handled also silences later
  // reports in ReportRestore and ReadMemberHeader.
  if (state.abandon_handled) return;
  state.abandon_handled = true;
  // On an enciphered input only the key is blamed. The partial output is neither offered nor
  // removed here.
  if (state.encrypted_input) {
    dialogue.ShowBox(host::Owner::kMainWindow, kDecryptionCaption, kDecryptionText,
                     host::kBoxOk | host::kBoxIconWarning);
    return;
  }
  const std::string question = " Error when decompressing the file : \n" +
                               state.input_name.str() +
                               "\n is corrupted .\n Do you want to try to recover it :\n" +
                               state.output_name.str() +
                               "\n\n ATTENTION !! This file is thirsty \n if it's an executable "
                               "it will be \n out of order ! \n";
  const int answer = dialogue.ShowBox(host::Owner::kMainWindow, kRecoveryCaption, question,
                                      host::kBoxYesNo | host::kBoxIconWarning);
  // Yes keeps the partial output, and No removes it. Either answer is logged as a problem.
  state.recovered = answer == host::kAnswerYes;
  if (!state.recovered) AbandonOutputFile();
  dialogue.Log(std::string(kThirsty) + (state.recovered ? kPartlyRecovered : kNotRecovered),
               host::LogKind::kProblem);
}

}  // namespace treatment
