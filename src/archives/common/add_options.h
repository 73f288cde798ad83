// How one add stores the names of what it adds, handed to the archive's writer by value.
#pragma once

namespace archives {

struct AddOptions {
  // A file keeps its directory path in the entry name.
  bool keep_directories = true;
  // A file keeps its drive (and leading '/').
  bool keep_drive = false;
};

}  // namespace archives
