// An output written under a unique temporary name beside its target and given the target's
// name only once it is complete: an interrupt, a crash or a kill never leaves a cut file
// under the name the user will look for, and a file that the output replaces stays whole
// until the new one is there.
#pragma once

#include <string>

namespace files {

class StagedFile {
 public:
  StagedFile() = default;
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;
  // An output never committed is removed.
  ~StagedFile() { Abandon(); }

  // Creates the temporary file in the folder of `target`, with `mode` (private by default:
  // the target's own permissions are given at the end), and returns its descriptor, which
  // the caller writes and closes; -1 when it cannot be created.
  int Create(const std::string& target, int mode = 0600);

  // The temporary file's path; empty when none was created, or once it is committed or gone.
  const std::string& path() const { return path_; }
  const std::string& target() const { return target_; }
  // A new target in the same folder (a name settled once the output is written).
  void Retarget(const std::string& target) { target_ = target; }

  enum class CommitResult { kDone, kNameTaken, kFailed };
  // Once the caller has closed it: flushes the file to stable storage when `durable`, and
  // gives it the target's name, replacing a file of that name only when `replace`
  // (kNameTaken otherwise). Unless done, the temporary file is still there for the caller to
  // abandon.
  CommitResult CommitAs(bool durable, bool replace);
  // The same, replacing whatever has the name.
  bool Commit(bool durable) { return CommitAs(durable, true) == CommitResult::kDone; }
  // Removes the temporary file (closed by the caller), if there is one.
  void Abandon();

 private:
  std::string path_;
  std::string target_;
};

// The name the temporary file of `target` is first tried under: a short fixed name in the
// target's folder, numbered by CreateUnique when taken.
std::string StagingPathBeside(const std::string& target);

}  // namespace files
