// What one treatment keeps about the file under way: the two path buffers, abort_state
// (which the engine raises and reads through its context) and the per-file flags.
#pragma once

#include <array>
#include <atomic>
#include <string>
#include <string_view>

namespace treatment {

inline constexpr std::size_t kPathBufferSize = 260;

// A fixed 260-byte path buffer; every copy into it is bounded.
struct PathBuffer {
  std::array<char, kPathBufferSize> bytes{};
  const char* c_str() const { return bytes.data(); }
  std::string str() const { return bytes.data(); }
  std::size_t size() const;
  // Copies at most 259 bytes; returns false when `text` did not fit.
  bool Set(std::string_view text);
};

enum AbortState : int {
  kAbortNone = 0,      // nothing wrong
  kAbortError = 1,     // an error stopped the current file
  kAbortDeclined = 2,  // the user declined to replace an existing file
};

struct FileState {
  PathBuffer input_name;
  PathBuffer output_name;
  // Raised and read by the engine's threads (a compression's workers, a restore's pipeline):
  // an atomic.
  std::atomic<int> abort_state{kAbortNone};
  bool restoring = false;
  bool force = false;
  bool keep_stored_name = false;
  bool remove_output = false;  // the output exists and is not finished
  bool recovered = false;      // keep the partial output of a damaged restore
  bool encrypted_input = false;
  bool abandon_handled = false;
  bool run_failed = false;     // the driver's failure mark for the current file
  bool keep_input = false;     // the restore is doubtful: never delete the input
  bool replace_agreed = false;  // the user agreed to replace a file of the output's name

  // Raises abort_state without ever lowering an error to a declined replacement.
  void SetAbortState(int value);
};

}  // namespace treatment
