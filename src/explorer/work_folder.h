// A folder of the temporary directory that only this explorer made, for the files it writes
// for its own use: decompressed archives, joined split sets, members extracted to be viewed,
// launched or copied. Nothing in it can be a user's file, and nothing of two explorers (or
// two console commands) running at once can meet.
#pragma once

#include <string>

namespace explorer {

class WorkFolder {
 public:
  // The folder, with a trailing separator, made on first use; empty when none could be made.
  const std::string& Path();
  // Removes the folder and all it holds (a file that a viewer still holds open may stay).
  void Remove();

 private:
  std::string path_;
};

}  // namespace explorer
