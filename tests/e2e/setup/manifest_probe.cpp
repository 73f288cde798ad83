// Reads a program's manifest the way the system does, through an activation context made from
// the program's resource 1, and prints what the system will take from it:
//
//   manifest_probe PROGRAM.exe
//
// prints "run level: N" (1 as invoker, 2 highest available, 3 administrator), then
// "activeCodePage: TEXT" and "dpiAware: TEXT" ("none" when absent); exits 1 when the program
// carries no manifest the system can read.
#include <windows.h>

#include <cstdio>
#include <string>

namespace {

constexpr ULONG kRunLevelClass = 5;  // RunlevelInformationInActivationContext
struct RunLevelInformation {
  ULONG flags;
  ULONG run_level;
  ULONG ui_access;
};

using QuerySettings = BOOL(WINAPI*)(DWORD, HANDLE, const wchar_t*, const wchar_t*, wchar_t*, SIZE_T,
                                    SIZE_T*);

std::string Setting(HANDLE context, const wchar_t* space, const wchar_t* name) {
  auto query = reinterpret_cast<QuerySettings>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleA("kernel32.dll"), "QueryActCtxSettingsW")));
  wchar_t value[64] = {};
  SIZE_T written = 0;
  if (query == nullptr || !query(0, context, space, name, value, 64, &written)) return "none";
  char text[64] = {};
  WideCharToMultiByte(CP_UTF8, 0, value, -1, text, sizeof text, nullptr, nullptr);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  wchar_t program[MAX_PATH] = {};
  MultiByteToWideChar(CP_ACP, 0, argv[1], -1, program, MAX_PATH);
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = program;
  request.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE context = CreateActCtxW(&request);
  if (context == INVALID_HANDLE_VALUE) {
    std::printf("no manifest\n");
    return 1;
  }
  RunLevelInformation level{};
  if (QueryActCtxW(0, context, nullptr, kRunLevelClass, &level, sizeof level, nullptr)) {
    std::printf("run level: %lu\n", level.run_level);
  }
  std::printf(
      "activeCodePage: %s\n",
      Setting(context, L"http://schemas.microsoft.com/SMI/2019/WindowsSettings", L"activeCodePage")
          .c_str());
  std::printf(
      "dpiAware: %s\n",
      Setting(context, L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware")
          .c_str());
  ReleaseActCtx(context);
  return 0;
}
