// The scripted host of the tests: it records every box, prompt, log line and progress value,
// and answers from queues that the test fills beforehand. An empty queue gives the safe
// answer (No, Cancel, None, nothing), which is also what the console does without a terminal.
#pragma once

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/host.h"

namespace scripted {

struct Box {
  host::Owner owner;
  std::string caption;
  std::string text;
  unsigned style;
};

struct Script {
  // Answers, consumed in order.
  std::deque<int> box_answers;
  std::deque<std::optional<std::string>> key_answers;
  std::deque<std::optional<std::string>> new_key_answers;  // keys to encipher with
  std::deque<host::ReplaceAnswer> replace_answers;
  std::deque<std::optional<std::string>> open_file_answers;
  // Called with each progress value, to act in the middle of a treatment.
  std::function<void(int)> on_progress;
  // More boxes than this (0: no limit) throw std::runtime_error: a test of a loop that must
  // end fails instead of hanging.
  std::size_t box_limit = 0;

  // What happened.
  std::vector<Box> boxes;
  std::vector<std::string> key_prompts;       // the input path shown by each key prompt
  std::vector<std::string> new_key_prompts;   // the same for each key asked to encipher
  std::vector<std::string> replace_prompts;   // the target name of each replace prompt
  std::vector<host::OpenFileRequest> open_file_prompts;
  std::vector<std::string> log;               // the list box, as it is now
  std::vector<std::string> problem_lines;     // the lines of `log` that tell a problem
  int log_clears = 0;
  std::vector<int> progress;
  bool progress_shown = false;  // a bar is on the screen: shown and not hidden since
  int progress_hides = 0;
  std::string title;
  std::vector<int> timer_periods;
  int beeps = 0;
  int message_pumps = 0;  // calls that let pending window messages through
};

// The one script of the process; Reset() empties it before each test.
Script& Current();
void Reset();

}  // namespace scripted
