// What the portable core asks of its host.
//
// The core never includes <windows.h>. Everything it needs from the platform goes
// through this header. The functions fall into two groups, linked from different files:
//
//  * system services (files, times, attributes, profile, paths, processes, registry):
//    host_posix.cpp on Linux, host_win32.cpp on Windows. Tests use the real ones.
//  * the dialogue with the user (message boxes, prompts, the log list, progress, the
//    main window's title): one implementation per face: the Win32 windows, the console
//    (dialogue_console.cpp), and the scripted host of the tests (tests/support).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// ---------------------------------------------------------------------------------------
// Message boxes. The numeric values are those of the Windows API, so the Win32 face passes
// them through unchanged and the tests can assert the exact style of every box.

inline constexpr unsigned kBoxOk = 0x00000000;           // MB_OK
inline constexpr unsigned kBoxOkCancel = 0x00000001;     // MB_OKCANCEL
inline constexpr unsigned kBoxYesNoCancel = 0x00000003;  // MB_YESNOCANCEL
inline constexpr unsigned kBoxYesNo = 0x00000004;        // MB_YESNO
inline constexpr unsigned kBoxIconStop = 0x00000010;     // MB_ICONHAND
inline constexpr unsigned kBoxIconQuestion = 0x00000020; // MB_ICONQUESTION
inline constexpr unsigned kBoxIconWarning = 0x00000030;  // MB_ICONEXCLAMATION
inline constexpr unsigned kBoxIconInfo = 0x00000040;     // MB_ICONASTERISK
inline constexpr unsigned kBoxButtonMask = 0x0000000F;

// Answers, as the Windows API returns them.
inline constexpr int kAnswerOk = 1;      // IDOK
inline constexpr int kAnswerCancel = 2;  // IDCANCEL
inline constexpr int kAnswerYes = 6;     // IDYES
inline constexpr int kAnswerNo = 7;      // IDNO

// Which window owns a box (matters on Windows for modality and z-order).
enum class Owner { kNone, kMainWindow, kExplorer, kDialog };

// Shows a modal box and returns the answer (kAnswer*).
int ShowBox(Owner owner, std::string_view caption, std::string_view text, unsigned style);

// The safe answer to a box of this style when nobody can be asked: No, Cancel, or OK.
int SafeAnswer(unsigned style);

// ---------------------------------------------------------------------------------------
// Prompts.

// The key dialog: shows `input_path`, pre-filled with `key`, the typed key unseen. Returns
// the typed key or nothing when cancelled. A key longer than the cipher holds (29 bytes) is
// refused where it is typed, with a message that names the limit.
std::optional<std::string> AskKey(std::string_view input_path, std::string_view key);

// The key to encipher `input_path` with, asked before a compression that enciphers: typed
// twice, unseen, until both agree and fit. Nothing when cancelled or when nobody can be
// asked (the console without a terminal says so).
std::optional<std::string> AskNewKey(std::string_view input_path);

// The "Replace ?" dialog of archive extraction.
enum class ReplaceAnswer { kYes = 1, kNo = 2, kAll = 8101, kNone = 8102 };
ReplaceAnswer AskReplace(std::string_view archive_path, std::string_view target_name);

// An open-file dialog. `filters` holds (description, pattern) pairs.
struct OpenFileRequest {
  Owner owner = Owner::kMainWindow;
  std::string title;
  std::vector<std::pair<std::string, std::string>> filters;
  std::string initial_name;
  std::string initial_dir;
  bool must_exist = true;
};
std::optional<std::string> AskOpenFile(const OpenFileRequest& request);

// ---------------------------------------------------------------------------------------
// The log list of the drop zone (or the console's output), the title and the status bar.

void LogClear();
// A line of the log, and what it tells: what was done, or a problem (which the console writes
// on standard error; the drop zone lists both alike).
enum class LogKind { kInfo, kProblem };
void LogAdd(std::string_view line, LogKind kind = LogKind::kInfo);
void LogRedraw();
void SetMainTitle(std::string_view title);
std::string GetMainTitle();
void SetStatusTimer(int period_ms);  // timer 701 of the drop zone
void ShowProgress(int percent);      // 0..100, painted by the active window's status bar
void HideProgress();                 // the work is over: the bar goes, the texts come back
void Beep();
void PumpMessages();                 // lets pending window messages through (old platforms)

// ---------------------------------------------------------------------------------------
// System services.

// Platform facts.
bool IsOldWindows();             // version low byte 3 or less
// Whether a file's attributes (read-only, hidden...) are kept apart from its permission bits
// (Windows). Elsewhere they are read from those bits: a file given another's bits has its
// attributes too.
bool AttributesApartFromMode();
// Whether the file system may cut a name that does not fit it, silently (the old Windows
// ones); elsewhere a name too long is refused.
bool NamesMayBeCut();
// Gives the system back the memory that the program has freed and the allocator still
// holds (a worker's buffers, once it waits while another needs every worker's share).
void ReturnFreedMemory();
std::string ProgramPath();       // full path of the running program
std::string TempDirectory();     // with a trailing separator; empty when there is none
char PathSeparator();            // '\\' on Windows, '/' elsewhere
bool IsPathSeparator(char c);    // '\\' or '/' on Windows, '/' elsewhere

// Private profile (INI) files, with the semantics of the Windows profile API: section and
// key names compare without case, a missing key gives the default, writes create the file
// and the section, replace only their key, and are never half done.
std::string ProfileGetString(std::string_view section, std::string_view key,
                             std::string_view default_value, const std::string& path);
int ProfileGetInt(std::string_view section, std::string_view key, int default_value,
                  const std::string& path);
bool ProfileWriteString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& path);

// File attributes, as the Windows API knows them (read-only 0x1, hidden 0x2, system 0x4,
// directory 0x10, archive 0x20, normal 0x80). On Linux read-only follows the write bits.
inline constexpr std::uint32_t kAttrReadOnly = 0x01;
inline constexpr std::uint32_t kAttrHidden = 0x02;
inline constexpr std::uint32_t kAttrSystem = 0x04;
inline constexpr std::uint32_t kAttrDirectory = 0x10;
inline constexpr std::uint32_t kAttrArchive = 0x20;
inline constexpr std::uint32_t kAttrNormal = 0x80;
inline constexpr std::uint32_t kAttrInvalid = 0xFFFFFFFFu;
std::uint32_t ReadAttributes(const std::string& path);
bool WriteAttributes(const std::string& path, std::uint32_t attributes);

// Sets access and modification times (seconds since 1970 UTC).
bool SetFileTimes(const std::string& path, std::int64_t access_time, std::int64_t modify_time);
// The creation-time fix-up: the creation time becomes the last-write time (Windows only;
// a no-op where files have no creation time).
void FixCreationTime(const std::string& path);

enum class DriveType { kUnknown, kRemovable, kFixed, kRemote, kCdRom, kRamDisk };
DriveType DriveTypeOf(const std::string& path);

// Processes and the shell.
bool StartProgram(const std::string& command_line);            // WinExec, shown normal
// A path as a word of a StartProgram command line, quoted so that its blanks never split it:
// for the shell on POSIX systems (a name taken from a file never runs as a command), between
// double quotes on Windows (our own program strips them again).
std::string CommandLineArgument(const std::string& path);
// The command line that starts `program` on the file `path`, both quoted.
inline std::string ProgramCommandLine(const std::string& program, const std::string& path) {
  return CommandLineArgument(program) + " " + CommandLineArgument(path);
}
// Hands a file to the shell with a verb ("open", "openas", "install", "explore"); the
// shell's result: above 32 when it worked, kShellNoAssociation when no program is associated.
inline constexpr int kShellNoAssociation = 31;
int RunShellVerb(const std::string& verb, const std::string& path);
std::string FindAssociatedProgram(const std::string& path);    // empty when none

// The clipboard's list of files (the platform's file-drop format).
bool ClipboardPutFiles(const std::vector<std::string>& paths);
std::vector<std::string> ClipboardFiles();  // empty when the clipboard holds no files
void ClipboardEmpty();

// Registry under the classes root (no-ops with empty results on Linux).
bool RegistrySetValue(const std::string& key, const std::string& value_name,
                      const std::string& value);
std::string RegistryGetValue(const std::string& key, const std::string& value_name);

// The icon `index` of a program or icon library (ExtractIconA): a handle as an integer,
// 0 or 1 (up to 32) when there is none. Always 0 where the platform has no such icons.
std::intptr_t ExtractIconHandle(const std::string& file, int index);

}  // namespace host
