// How one extraction is to be done, handed to the reader by value.
#pragma once

#include <string>

namespace archives {

struct ExtractOptions {
  // The folder the members land in; empty: the current directory.
  std::string destination;
  // Recreate the directories stored in the entry names; off: every file lands directly in
  // the destination.
  bool keep_directories = true;
  // Keep a stored drive prefix (TAR).
  bool keep_drive = false;
  // Threads that may extract members at once (ZIP, from its file).
  unsigned threads = 1;
  // A test: every member's data is read, decoded and checked (its CRC where the format has
  // one) as an extraction would, and nothing is written: no file, no folder, no question.
  bool check_only = false;
};

// `relative` below the destination; a path that names its own drive stays as it is.
std::string InDestination(const ExtractOptions& options, const std::string& relative);

}  // namespace archives
