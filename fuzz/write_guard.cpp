// Stops a fuzz target the moment the core creates, opens for writing, renames, removes or
// changes the attributes or times of a file outside the scratch root. The file layer's
// functions are wrapped at link time (-Wl,--wrap=<symbol>, see CMakeLists.txt), so every
// call from the core passes through here before it reaches the real function.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/files.h"
#include "scratch.h"

namespace {

// Aborts instead of returning an error, so the forbidden call never reaches the real function and
// the fuzzer records the input as a crash.
void Check(const char* operation, const std::string& path) {
  if (fuzz_scratch::IsInsideRoot(path)) return;
  std::fprintf(stderr, "fuzz write guard: %s outside the scratch root: \"%s\"\n", operation,
               path.c_str());
  std::abort();
}

}  // namespace

// The symbols are those of files.h and host.h as the Itanium C++ ABI names them.

extern "C" {

// Under --wrap the linker binds this __real__ name to the original function and sends every call
// of the original name to the matching __wrap__. The mangled names encode the exact signatures in
// files.h and host.h (std::__cxx11 strings, int, unsigned, long), so they must change whenever a
// signature does, or the calls bypass the guard.
int __real__ZN5files15CreateExclusiveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string&, int);
// The target path is checked before anything is created, so the real function only runs for places
// inside the root.
int __wrap__ZN5files15CreateExclusiveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string& path, int mode) {
  Check("create", path);
  return __real__ZN5files15CreateExclusiveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
      path, mode);
}

// Truncating an existing file is a write too, so it gets the same create check.
int __real__ZN5files14CreateTruncateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string&, int);
int __wrap__ZN5files14CreateTruncateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
    const std::string& path, int mode) {
  Check("create", path);
  return __real__ZN5files14CreateTruncateERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEi(
      path, mode);
}

// Opening read-write is guarded because the file can be changed through the descriptor afterwards.
int __real__ZN5files13OpenReadWriteERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string&);
int __wrap__ZN5files13OpenReadWriteERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
  Check("open for writing", path);
  return __real__ZN5files13OpenReadWriteERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
      path);
}

// The checked path is the name given; IsInsideRoot resolves its folder, so a link there that leads
// out is refused.
bool __real__ZN5files6RemoveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string&);
bool __wrap__ZN5files6RemoveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
  Check("remove", path);
  return __real__ZN5files6RemoveERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(path);
}

// Only the requested path is checked, not the name the real function writes back into `created`.
int __real__ZN5files12CreateUniqueERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEiRS5_(
    const std::string&, int, std::string&);
int __wrap__ZN5files12CreateUniqueERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEiRS5_(
    const std::string& path, int mode, std::string& created) {
  Check("create", path);
  return __real__ZN5files12CreateUniqueERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEiRS5_(
      path, mode, created);
}

bool __real__ZN5files15RenameNoReplaceERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_(
    const std::string&, const std::string&);
// Both ends are checked: moving a file in from outside or out to outside aborts alike.
bool __wrap__ZN5files15RenameNoReplaceERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_(
    const std::string& from, const std::string& to) {
  Check("rename", from);
  Check("rename", to);
  return __real__ZN5files15RenameNoReplaceERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_(
      from, to);
}

// Mode changes alter files as surely as writes do, so they are confined the same way.
bool __real__ZN5files7SetModeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj(
    const std::string&, std::uint32_t);
bool __wrap__ZN5files7SetModeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj(
    const std::string& path, std::uint32_t mode) {
  Check("change the mode of", path);
  return __real__ZN5files7SetModeERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj(path,
                                                                                       mode);
}

// Making a file writable is guarded like any other attribute change.
bool __real__ZN5files12MakeWritableERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string&);
bool __wrap__ZN5files12MakeWritableERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
  Check("make writable", path);
  return __real__ZN5files12MakeWritableERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
      path);
}

bool __real__ZN5files13MakeDirectoryERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string&);
bool __wrap__ZN5files13MakeDirectoryERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
    const std::string& path) {
  // The driver makes every folder on the way to its destination; for the ones that exist
  // already (the scratch root's own parents) that changes nothing.
  if (!files::IsDirectory(path)) Check("make a directory", path);
  // A folder that does not exist yet is still checked, so new directories outside the root abort.
  return __real__ZN5files13MakeDirectoryERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEE(
      path);
}

bool __real__ZN5files6RenameERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_(
    const std::string&, const std::string&);
// The same two-sided check as the no-replace rename.
bool __wrap__ZN5files6RenameERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_(
    const std::string& from, const std::string& to) {
  Check("rename from", from);
  Check("rename to", to);
  return __real__ZN5files6RenameERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEES7_(from,
                                                                                         to);
}

// These two functions come from the host layer rather than the file layer but are wrapped the same
// way; "Ej" means a 32-bit unsigned argument.
bool __real__ZN4host15WriteAttributesERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj(
    const std::string&, std::uint32_t);
bool __wrap__ZN4host15WriteAttributesERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj(
    const std::string& path, std::uint32_t attributes) {
  Check("set attributes", path);
  return __real__ZN4host15WriteAttributesERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEj(
      path, attributes);
}

// "Ell" encodes two longs, so this name matches only where std::int64_t is long.
bool __real__ZN4host12SetFileTimesERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEll(
    const std::string&, std::int64_t, std::int64_t);
bool __wrap__ZN4host12SetFileTimesERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEll(
    const std::string& path, std::int64_t access_time, std::int64_t modify_time) {
  Check("set times", path);
  return __real__ZN4host12SetFileTimesERKNSt7__cxx1112basic_stringIcSt11char_traitsIcESaIcEEEll(
      path, access_time, modify_time);
}

}  // extern "C"
