// The scratch folders of a fuzz target. Once per process a root folder is made under /tmp
// with two children: "input", where the target writes the bytes it was given, and
// "scratch", which becomes the current directory and the temporary directory (TMPDIR), so
// that everything an extraction writes lands there. Each run starts with both emptied and
// ends with a check that nothing appeared anywhere else in the root; the write guard
// (write_guard.cpp) also stops the process at once when the core creates, renames, removes
// or changes a file outside the root.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzz_scratch {

// Makes the folders (once) and empties them; call at the start of every run.
void BeginRun();

// Writes `size` bytes as input/<name> and returns its full path.
std::string WriteInput(std::string_view name, const std::uint8_t* data, std::size_t size);

// Aborts when the root holds anything but "input" and "scratch", when the current
// directory is no longer the scratch folder, or when "input" holds files the target did
// not write.
void EndRun();

// The root, the scratch folder and the input folder (no trailing separator).
const std::string& Root();
const std::string& ScratchFolder();
const std::string& InputFolder();

// True when `path` (absolute, or relative to the current directory) names a place inside
// the root, lexically and once symbolic links in its folder are resolved.
bool IsInsideRoot(const std::string& path);

}  // namespace fuzz_scratch
