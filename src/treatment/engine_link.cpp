/*
 * Connects the treatment to the compression engine. One EngineLink holds the engine's I/O context,
 * input, output and reader, and its constructor points that context at them, at an events object
 * and at the treatment's abort state. The events object turns each engine status into a box, a log
 * line, an abandoned output and an abort state, and asks the user for a key when a member is
 * enciphered. ReadMemberHeader, RestoreMember and CompressMember each handle one member and reduce
 * the engine's status to an int the driver tests. ConfigureEngine runs again for each file, so the
 * key, enciphering and thread count follow the current settings.
 */
#include "treatment/engine_link.h"

#include <cctype>
#include <string>
#include <thread>

#include "archives/common/safe_name.h"
#include "engine/library_stream.h"
#include "platform/files.h"
#include "platform/host.h"
#include "shell/key_rules.h"
#include "shell/progress.h"
#include "shell/settings.h"
#include "treatment/abandon.h"
#include "treatment/driver.h"
#include "treatment/naming.h"
#include "treatment/state.h"

namespace treatment {

namespace {

using engine::Status;

constexpr const char* kErrorCaption = "Brivana error";
constexpr const char* kDiskFullCaption = "Brivana Error disk full";
constexpr const char* kChangeDiskCaption = "Brivana error IV - Disk full";
constexpr const char* kReadErrorText = "\n\nRead error on this file, abort !";
constexpr const char* kUnknownFlagsText =
    "Unknow Flags  \n,I can't decompress \nLZW file format \n";
constexpr const char* kCorruptInputText = "corrupted input";
constexpr const char* kBadTableText = "Bad table\n";
constexpr const char* kNotValidText = "Compressed data not valid";
constexpr const char* kOutOfMemoryText = "Brivana alert message :\nAttention ! out of memory";
constexpr const char* kDecryptionCaption = "Decryption error";
constexpr const char* kDecryptionText =
    " Brivana alert message :\n\nEncrypted file\nand the key you give me  \ndoes not "
    "correspond \n\nSorry , I can 't restore this file\n\n ";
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
// Divides the decoder's byte limit for the box: a limit of 2^30 bytes would read as 1024 MiB.
constexpr std::uint64_t kMebibyte = std::uint64_t{1} << 20;

// The memory limit's box: the limit, then the file.
std::string MemoryLimitText() {
  return "Brivana alert message :\nThis file needs more than " +
         std::to_string(engine::kDecoderMemoryLimit / kMebibyte) +
         " MiB of memory to be restored:\nrefused.\n\nIn the file : \n" + state.input_name.str();
}


// Needs a letter then a colon, as in "C:\x"; "1:x" or a one-character path does not count.
bool HasDriveLetter(const std::string& path) {
  return path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
}

// Drive letters when both paths have one; otherwise (relative or POSIX paths, whose first
// characters say nothing) the devices of the input and of the output's directory.
bool SameDrive(const std::string& input, const std::string& output) {
  if (HasDriveLetter(input) && HasDriveLetter(output))
    return std::tolower(static_cast<unsigned char>(input[0])) ==
           std::tolower(static_cast<unsigned char>(output[0]));
  // cut ends just past the output's last separator, so "d/out.gz" gives the directory "d/" and a
  // bare "out.gz" gives ".".
  std::size_t cut = output.size();
  while (cut > 0 && !host::IsPathSeparator(output[cut - 1])) --cut;
  const std::string directory = cut == 0 ? "." : output.substr(0, cut);
  files::FileStatus in;
  files::FileStatus out;
  // When either status cannot be read the two count as one drive, so WriteFailed shows the
  // disk-full box instead of asking for a new disk.
  if (!files::Stat(input, in) || !files::Stat(directory, out)) return true;
  return in.device == out.device;
}

void ShowWarning(const char* caption, const std::string& text) {
  host::ShowBox(host::Owner::kMainWindow, caption, text, host::kBoxOk | host::kBoxIconWarning);
}

void ShowOutOfMemory() {
  ShowWarning(kErrorCaption, kOutOfMemoryText);
}

void ShowPlain(const std::string& text) {
  host::ShowBox(host::Owner::kMainWindow, kErrorCaption, text, host::kBoxOk);
}

// A box "Brivana error" with the input path followed by `text`, then the output abandoned.
void ErrorReport(std::string_view text) {
  ShowPlain(state.input_name.str() + std::string(text));
  AbandonOutput();
}

// The output goes first. On the same drive the user is told to choose another destination; on
// another drive ChangeDiskReport asks for a new disk. The abort state is set only afterwards,
// because ChangeDiskReport stays silent once it is kAbortError.
void WriteFailed() {
  AbandonOutputFile();
  const std::string input = state.input_name.str();
  const std::string output = state.output_name.str();
  if (SameDrive(input, output)) {
    ShowWarning(kDiskFullCaption, input + " ===> " + output +
                                      "\n\nThere is no more place on this disk \n" +
                                      "choose another destination for this file \n\n");
  } else {
    ChangeDiskReport();
  }
  SetAbortState(kAbortError);
  state.run_failed = true;
}

// Puts the stored name in place of the last component of the output name.
void UseStoredName(const std::string& stored) {
  std::string name = safe_name::LastComponent(stored, safe_name::PlatformRules().windows_names);
  if (name.empty()) return;  // nothing usable: the derived name stays
  // Every dot but the last becomes an underscore, so "a.b.tar" becomes "a_b.tar".
  if (shell::settings.old_windows) {
    const std::size_t last_dot = name.rfind('.');
    for (std::size_t i = 0; i < name.size(); ++i)
      if (name[i] == '.' && i != last_dot) name[i] = '_';
  }
  const std::string output = state.output_name.str();
  // base ends just past the last separator, so only the file name of the output changes and its
  // directory stays.
  std::size_t base = output.size();
  while (base > 0 && !host::IsPathSeparator(output[base - 1])) --base;
  // A name too long for output_name puts the derived name back and keeps the input.
  if (!state.output_name.Set(output.substr(0, base) + name)) {
    ShowError(kNameTooLongText);
    state.keep_input = true;
    state.output_name.Set(output);
  }
}

// Receives the engine's statuses, key requests and stored names during a run. Report acts only on
// the listed statuses and ignores the rest; every listed status but kUnknownFlags ends in
// kAbortError.
class TreatmentEvents : public engine::Events {
 public:
  void Report(engine::IoContext&, Status status) override {
    switch (status) {
      // A truncated input loses its output with no box here.
      case Status::kTruncated:
        AbandonOutput();
        SetAbortState(kAbortError);
        break;
      case Status::kReadFailed:
        // Not damage: no recovery is offered and no key is blamed; the output goes.
        ShowPlain(state.input_name.str() + kReadErrorText);
        if (state.remove_output) AbandonOutputFile();
        SetAbortState(kAbortError);
        state.run_failed = true;
        break;
      case Status::kWriteFailed:
        WriteFailed();
        break;
      // Damaged input sets keep_input before the box and before the output is abandoned.
      case Status::kCorruptInput:
        state.keep_input = true;
        ErrorReport(kCorruptInputText);
        SetAbortState(kAbortError);
        break;
      case Status::kBadTable:
        state.keep_input = true;
        ErrorReport(kBadTableText);
        SetAbortState(kAbortError);
        break;
      case Status::kBadTree:
        state.keep_input = true;
        ShowPlain(kNotValidText);
        AbandonOutput();
        SetAbortState(kAbortError);
        break;
      case Status::kUnknownFlags:
        state.keep_input = true;
        ShowPlain(kUnknownFlagsText);
        break;
      default:
        break;
    }
  }

  // Marks the input as enciphered before asking, so that ReportRestore later blames the key
  // instead of the data. nullopt when the user gives no key or the key is too long.
  std::optional<std::string> AskKey() override {
    state.encrypted_input = true;
    const auto typed = host::AskKey(state.input_name.str(), shell::settings.key_text);
    if (!typed) return std::nullopt;
    if (shell::CheckKey(*typed) == shell::KeyProblem::kTooLong) {
      // Never cut: a cut key would restore with another key than the one typed.
      ShowError(shell::KeyProblemText(shell::KeyProblem::kTooLong));
      return std::nullopt;
    }
    // When SetKeyText refuses the typed key, the key already in the settings is returned and the
    // input is kept.
    if (!shell::SetKeyText(*typed)) {
      ShowError(kEmptyKeyText);
      state.keep_input = true;
    }
    return shell::settings.key_text;
  }

  void StoredName(const std::string& name) override { UseStoredName(name); }
};

// One events object serves engine_link and every context that ConnectEngine wires.
TreatmentEvents treatment_events;

// A negative percent means no redraw; compression and decoding use different thresholds.
void DrawEngineProgress(std::uint64_t done, std::uint64_t total, engine::ProgressKind kind) {
  const int percent = shell::ProgressPercent(done, total,
                                             kind == engine::ProgressKind::kCompressing
                                                 ? shell::kCompressProgressThreshold
                                                 : shell::kDecodeProgressThreshold);
  if (percent >= 0) shell::DrawProgress(percent);
}

}  // namespace

// ConnectEngine, run by ConfigureEngine, later sets the same events, abort state and progress
// again and adds the yield.
EngineLink::EngineLink() {
  io.source = &input;
  io.sink = &output;
  io.events = &treatment_events;
  io.abort_state = &state.abort_state;
  io.options.progress = DrawEngineProgress;
}

EngineLink engine_link;

engine::Events& EngineEvents() {
  return treatment_events;
}

void ConnectEngine(engine::IoContext& io) {
  io.events = &treatment_events;
  io.abort_state = &state.abort_state;
  io.options.progress = DrawEngineProgress;
  // The oldest platforms have no other chance to serve their windows during long work.
  io.options.yield = nullptr;
  if (shell::settings.old_windows) io.options.yield = host::PumpMessages;
}

// A positive setting is used as it is. Otherwise the processor count is used, or 1 when it reports
// 0: setting 0 on 8 processors gives 8.
unsigned CompressionThreads(int setting) {
  if (setting > 0) return static_cast<unsigned>(setting);
  const unsigned processors = std::thread::hardware_concurrency();
  return processors > 0 ? processors : 1;
}

// Copies the key, the enciphering flag and the thread count from the settings, then wires events
// and progress. ResetFile calls it before each file.
void ConfigureEngine() {
  engine::Options& options = engine_link.io.options;
  options.key = shell::settings.key_text;
  options.encipher = shell::settings.encipher != 0;
  options.threads = CompressionThreads(shell::settings.threads);
  ConnectEngine(engine_link.io);
}

// io.Reset comes first, so ConfigureEngine at the end lays the settings over a cleared context.
void ResetEngineLink() {
  EngineLink& link = engine_link;
  link.io.Reset();
  link.input.fd = -1;
  link.output.Close();
  link.output_file.Abandon();
  link.reader.Reset();
  ConfigureEngine();
}

// The member's method on success. kHeaderNoMember when the reader finds no further member.
// kHeaderRefused for every other status, which also sets kAbortError.
int ReadMemberHeader() {
  const Status status = engine_link.reader.ReadHeader();
  switch (status) {
    case Status::kDone:
      return engine_link.reader.method();
    // Logged as an ignorable error and returned without touching the abort state, unlike the
    // statuses that fall to the end.
    case Status::kNoMoreMembers:
      host::LogAdd(kIgnoreError, host::LogKind::kProblem);
      return kHeaderNoMember;
    case Status::kNotOurFormat:
      host::LogAdd(kNotOurFormat, host::LogKind::kProblem);
      host::LogAdd(kCannotDecompress, host::LogKind::kProblem);
      break;
    case Status::kUnknownMethod:
      ShowError(kUnknownMethodText);
      break;
    case Status::kCutHeader:
      // No box when an early end was already handled or the output is being removed, so each file
      // gets one report.
      if (!state.abandon_handled && !state.remove_output)
        ShowWarning(kCorruptCaption, std::string(kCorruptText) + state.input_name.str());
      break;
    default:
      break;
  }
  SetAbortState(kAbortError);
  return kHeaderRefused;
}

// 0 when the member restored (or restored with a length mismatch), 1 otherwise; RunEngine stops at
// a nonzero result.
int RestoreMember() {
  const Status status = engine_link.reader.RestoreMember();
  return ReportRestore(status, engine_link.reader.method());
}

// After the box of a damaged member of today's formats: the question whether to keep what
// was restored, as for a file cut short. Never the input's deletion.
int OfferRecovery(int method) {
  // Returns 1 in every case. Only library methods also keep the input, abandon the output and set
  // kAbortError; other methods return with nothing more done.
  if (!engine::IsLibraryMethod(method)) return 1;
  state.keep_input = true;
  AbandonOutput();
  SetAbortState(kAbortError);
  return 1;
}

// Only kDone and kLengthMismatch return 0 and let the run go on; every other status counts as a
// failed member.
int ReportRestore(Status status, int method) {
  const engine::IoContext& io = engine_link.io;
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
      // encrypted_input was set by AskKey, so a member that needed a key reports a wrong key
      // rather than damage.
      if (state.encrypted_input) {
        ShowWarning(kDecryptionCaption, kDecryptionText);
      } else {
        ShowWarning(kCorruptCaption, kCorruptText + state.input_name.str());
      }
      return OfferRecovery(method);
    case Status::kMemoryLimit:
      if (io.disk_full || state.abandon_handled) return 1;
      ShowWarning(kErrorCaption, MemoryLimitText());
      return OfferRecovery(method);
    // CRC and size mismatches show a box, but neither keeps the input nor changes the abort state
    // here.
    case Status::kCrcMismatch:
      ShowPlain(kCrcText);
      return 1;
    case Status::kSizeMismatch:
      ShowPlain(kLengthText);
      return 1;
    default:
      return 1;
  }
}

// The gzip member stores the input's last path component and the given 32-bit time. 0 on kDone, 1
// otherwise; only running out of memory gets a box here.
int CompressMember(int level, std::uint32_t time_stamp) {
  engine::MemberSettings settings;
  settings.level = level;
  settings.time_stamp = time_stamp;
  settings.stored_name = safe_name::LastComponent(state.input_name.str(), false);
  const Status status = engine::GzipWriter(engine_link.io).Write(settings);
  if (status == Status::kNoMemory) ShowOutOfMemory();
  return status == Status::kDone ? 0 : 1;
}

// Silent once the abort state is kAbortError, so a file gets one disk report. Otherwise the user
// is asked to change the disk, the output is abandoned and the run marked failed; CloseOutput
// calls this when the close fails.
void ChangeDiskReport() {
  if (state.abort_state == kAbortError) return;
  const std::string input = state.input_name.str();
  const std::string output = state.output_name.str();
  host::ShowBox(host::Owner::kMainWindow, kChangeDiskCaption,
                output + "\n :There is no more place on \nthe destination drive =>   " +
                    "\n\n change the disk and click on <OK>\n     You will have to add the "
                    "file : \n" +
                    input + "\n On this new disk \n",
                host::kBoxOk);
  AbandonOutputFile();
  state.run_failed = true;
}

}  // namespace treatment
