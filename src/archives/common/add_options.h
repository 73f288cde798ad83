// How one add stores what it adds, handed to the archive's writer by value.
#pragma once

namespace archives {

struct AddOptions {
  // A file keeps its directory path in the entry name.
  bool keep_directories = true;
  // A file keeps its drive (and leading '/'): TAR only, as a ZIP name never holds one.
  bool keep_drive = false;
  // The compression of the formats that compress their members (ZIP): the level, 1 to 9,
  // and how many threads may compress at once.
  int level = 6;
  unsigned threads = 1;
};

}  // namespace archives
