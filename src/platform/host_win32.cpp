// System services of the host layer on Windows: the real API.
#include <windows.h>
#include <shellapi.h>
#include <malloc.h>

#include <array>
#include <cstring>

#include "platform/command_line.h"
#include "platform/host.h"
#include "platform/drop_block.h"

namespace host {
namespace {

std::string NulTerminated(std::string_view s) { return std::string(s); }

// Adds the seconds from 1601 to 1970, then scales them to 100-ns ticks: Unix time 0 gives
// 116444736000000000 ticks, split into the low and high 32-bit halves.
FILETIME ToFileTime(std::int64_t unix_seconds) {
  // 100-ns intervals since 1601-01-01.
  const std::uint64_t ticks =
      static_cast<std::uint64_t>(unix_seconds + 11644473600LL) * 10000000ULL;
  FILETIME ft;
  ft.dwLowDateTime = static_cast<DWORD>(ticks & 0xFFFFFFFFu);
  ft.dwHighDateTime = static_cast<DWORD>(ticks >> 32);
  return ft;
}

}  // namespace

// The low byte of GetVersion is the major version, so this is true for version 3 and below.
bool IsOldWindows() { return (GetVersion() & 0xFF) <= 3; }

bool AttributesApartFromMode() { return true; }

bool NamesMayBeCut() { return true; }

// Asks the C runtime to hand unused heap memory back to the system.
void ReturnFreedMemory() { _heapmin(); }

std::string ProgramPath() {
  std::array<char, MAX_PATH> buffer{};
  // A null module means the running executable. `n` is the count of characters copied, so the
  // string excludes the terminator.
  DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
  return std::string(buffer.data(), n);
}

std::string TempDirectory() {
  std::array<char, MAX_PATH + 1> buffer{};
  DWORD n = GetTempPathA(static_cast<DWORD>(buffer.size()), buffer.data());
  // GetTempPathA returns 0 on failure, or a size larger than the buffer when the path does not
  // fit; both give an empty string, which TemporaryDirectory replaces with its fallback.
  if (n == 0 || n > MAX_PATH) return {};
  std::string result(buffer.data(), n);
  if (result.back() != '\\') result += '\\';
  return result;
}

char PathSeparator() { return '\\'; }
// The system accepts both slash kinds in paths, so both count as separators when paths are split.
bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

std::string ProfileGetString(std::string_view section, std::string_view key,
                             std::string_view default_value, const std::string& path) {
  std::array<char, 1024> buffer{};
  // The views are copied into strings because the API needs NUL-terminated text and a string_view
  // may not end in one. The returned count excludes the terminator.
  DWORD n = GetPrivateProfileStringA(NulTerminated(section).c_str(), NulTerminated(key).c_str(),
                                     NulTerminated(default_value).c_str(), buffer.data(),
                                     static_cast<DWORD>(buffer.size()), path.c_str());
  return std::string(buffer.data(), n);
}

int ProfileGetInt(std::string_view section, std::string_view key, int default_value,
                  const std::string& path) {
  // The API returns an unsigned value; the cast turns a negative number written in the file back
  // into a negative int.
  return static_cast<int>(GetPrivateProfileIntA(NulTerminated(section).c_str(),
                                                NulTerminated(key).c_str(), default_value,
                                                path.c_str()));
}

bool ProfileWriteString(std::string_view section, std::string_view key, std::string_view value,
                        const std::string& path) {
  return WritePrivateProfileStringA(NulTerminated(section).c_str(), NulTerminated(key).c_str(),
                                    NulTerminated(value).c_str(), path.c_str()) != 0;
}

std::uint32_t ReadAttributes(const std::string& path) {
  // A failure comes back unchanged as the all-ones invalid-attributes value.
  return GetFileAttributesA(path.c_str());
}

bool WriteAttributes(const std::string& path, std::uint32_t attributes) {
  return SetFileAttributesA(path.c_str(), attributes) != 0;
}

bool SetFileTimes(const std::string& path, std::int64_t access_time, std::int64_t modify_time) {
  // Backup semantics lets CreateFile open folders as well as files, so folder times can be set
  // too.
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return false;
  FILETIME access = ToFileTime(access_time);
  FILETIME modify = ToFileTime(modify_time);
  // The null creation time leaves that time unchanged.
  BOOL ok = SetFileTime(file, nullptr, &access, &modify);
  CloseHandle(file);
  return ok != 0;
}

// Copies the last-write time into the creation time. Nothing happens if the file cannot be opened
// or its times cannot be read.
void FixCreationTime(const std::string& path) {
  HANDLE file = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                            FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  FILETIME creation, access, write;
  if (GetFileTime(file, &creation, &access, &write)) SetFileTime(file, &write, nullptr, nullptr);
  CloseHandle(file);
}

DriveType DriveTypeOf(const std::string& path) {
  // A path without a drive letter, such as a UNC or relative path, is reported as fixed.
  if (path.size() < 2 || path[1] != ':') return DriveType::kFixed;
  // Builds the root with its trailing backslash, as GetDriveTypeA expects: "d:\docs\a.txt" gives
  // "d:\".
  const char root[4] = {path[0], ':', '\\', '\0'};
  switch (GetDriveTypeA(root)) {
    case DRIVE_REMOVABLE: return DriveType::kRemovable;
    case DRIVE_FIXED: return DriveType::kFixed;
    case DRIVE_REMOTE: return DriveType::kRemote;
    case DRIVE_CDROM: return DriveType::kCdRom;
    case DRIVE_RAMDISK: return DriveType::kRamDisk;
    // Unknown types and paths with no such root both end here.
    default: return DriveType::kUnknown;
  }
}

bool StartProgram(const std::string& command_line) {
  // WinExec returns 0 to 31 for errors, so anything above 31 means the program started.
  return WinExec(command_line.c_str(), SW_SHOWNORMAL) > 31;
}

std::string CommandLineArgument(const std::string& path) {
  return command_line::QuotedForWindows(path);
}

int RunShellVerb(const std::string& verb, const std::string& path) {
  HINSTANCE result =
      ShellExecuteA(nullptr, verb.c_str(), path.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
  // The HINSTANCE carries a status number, above 32 on success, so it is passed back as an int for
  // the caller to test.
  return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

bool ClipboardPutFiles(const std::vector<std::string>& paths) {
  const std::vector<std::uint8_t> bytes = host::BuildDropBlock(paths);
  // The clipboard needs movable global memory, and the block is filled before the clipboard is
  // opened, so it stays open only briefly.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT | GMEM_SHARE, bytes.size());
  if (block == nullptr) return false;
  std::memcpy(GlobalLock(block), bytes.data(), bytes.size());
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  // Emptying makes this program the clipboard owner, which must happen before SetClipboardData.
  EmptyClipboard();
  const bool ok = SetClipboardData(CF_HDROP, block) != nullptr;  // the clipboard owns it now
  CloseClipboard();
  // The block is freed only on failure; after a successful SetClipboardData, freeing it would
  // destroy the clipboard data.
  if (!ok) GlobalFree(block);
  return ok;
}

std::vector<std::string> ClipboardFiles() {
  std::vector<std::string> paths;
  if (!IsClipboardFormatAvailable(CF_HDROP) || !OpenClipboard(nullptr)) return paths;
  if (HANDLE data = GetClipboardData(CF_HDROP)) {
    auto drop = static_cast<HDROP>(data);
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    const UINT count = DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
      // A fresh zero-filled buffer for each name keeps every name terminated.
      std::array<char, MAX_PATH> name{};
      DragQueryFileA(drop, i, name.data(), static_cast<UINT>(name.size()));
      paths.emplace_back(name.data());
    }
  }
  // The data handle belongs to the clipboard, so it is only read, never freed.
  CloseClipboard();
  return paths;
}

void ClipboardEmpty() {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  CloseClipboard();
}

std::string FindAssociatedProgram(const std::string& path) {
  std::array<char, MAX_PATH> buffer{};
  HINSTANCE result = FindExecutableA(path.c_str(), nullptr, buffer.data());
  // A value of 32 or less is an error code, and it gives an empty string.
  if (reinterpret_cast<INT_PTR>(result) <= 32) return {};
  return buffer.data();
}

bool RegistrySetValue(const std::string& key, const std::string& value_name,
                      const std::string& value) {
  HKEY handle = nullptr;
  // Opens or creates the key under HKEY_CLASSES_ROOT.
  if (RegCreateKeyA(HKEY_CLASSES_ROOT, key.c_str(), &handle) != ERROR_SUCCESS) return false;
  // An empty value name becomes null, which selects the key's unnamed default value. The size
  // counts the terminator, as REG_SZ data includes it.
  LONG rc = RegSetValueExA(handle, value_name.empty() ? nullptr : value_name.c_str(), 0, REG_SZ,
                           reinterpret_cast<const BYTE*>(value.c_str()),
                           static_cast<DWORD>(value.size() + 1));
  RegCloseKey(handle);
  return rc == ERROR_SUCCESS;
}

std::string RegistryGetValue(const std::string& key, const std::string& value_name) {
  HKEY handle = nullptr;
  if (RegOpenKeyA(HKEY_CLASSES_ROOT, key.c_str(), &handle) != ERROR_SUCCESS) return {};
  std::array<char, 1024> buffer{};
  // One byte less than the buffer, so a string stored without a terminator still ends on the
  // buffer's last zero.
  DWORD size = static_cast<DWORD>(buffer.size() - 1);
  DWORD type = 0;
  LONG rc = RegQueryValueExA(handle, value_name.empty() ? nullptr : value_name.c_str(), nullptr,
                             &type, reinterpret_cast<BYTE*>(buffer.data()), &size);
  RegCloseKey(handle);
  // Values of any other type, such as numbers, read as empty, and REG_EXPAND_SZ text is returned
  // unexpanded.
  if (rc != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return {};
  return buffer.data();
}

std::intptr_t ExtractIconHandle(const std::string& file, int index) {
  // The icon handle is returned as an integer, and null means no icon was found at that index.
  return reinterpret_cast<std::intptr_t>(
      ExtractIconA(GetModuleHandleA(nullptr), file.c_str(), static_cast<UINT>(index)));
}

}  // namespace host
