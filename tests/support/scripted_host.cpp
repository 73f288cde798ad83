/*
 * Implements the host functions on one static Script: each call appends what it was asked to the
 * script's records and takes its answer from the front of the matching queue, falling back to a
 * refusing answer when that queue is empty. Reset replaces the whole script, answers and records
 * alike, so a test fills its queues after resetting.
 */
#include "scripted_host.h"

#include <stdexcept>

namespace scripted {

Script& Current() {
  static Script script;
  return script;
}

void Reset() { Current() = Script{}; }

}  // namespace scripted

namespace host {

// Picks the most cautious button of the style: No for Yes/No, Cancel wherever a Cancel exists, OK
// otherwise.
int SafeAnswer(unsigned style) {
  switch (style & kBoxButtonMask) {
    case kBoxYesNo: return kAnswerNo;
    case kBoxYesNoCancel:
    case kBoxOkCancel: return kAnswerCancel;
    default: return kAnswerOk;
  }
}

int ShowBox(Owner owner, std::string_view caption, std::string_view text, unsigned style) {
  auto& s = scripted::Current();
  // The box is recorded before the limit check, so the box that overflows the limit is still in
  // boxes when the exception leaves.
  s.boxes.push_back({owner, std::string(caption), std::string(text), style});
  if (s.box_limit != 0 && s.boxes.size() > s.box_limit)
    throw std::runtime_error("more boxes than the test allows: " + std::string(text));
  // An OK-only box has a single possible answer and consumes nothing, so queued answers stay for
  // the boxes that ask a question.
  if ((style & kBoxButtonMask) == kBoxOk) return kAnswerOk;
  if (s.box_answers.empty()) return SafeAnswer(style);
  int answer = s.box_answers.front();
  s.box_answers.pop_front();
  return answer;
}

std::optional<std::string> AskKey(std::string_view input_path, std::string_view) {
  auto& s = scripted::Current();
  s.key_prompts.emplace_back(input_path);
  // An empty queue gives no key, the same as a queued nullopt.
  if (s.key_answers.empty()) return std::nullopt;
  auto answer = s.key_answers.front();
  s.key_answers.pop_front();
  return answer;
}

std::optional<std::string> AskNewKey(std::string_view input_path) {
  auto& s = scripted::Current();
  s.new_key_prompts.emplace_back(input_path);
  if (s.new_key_answers.empty()) return std::nullopt;
  auto answer = s.new_key_answers.front();
  s.new_key_answers.pop_front();
  return answer;
}

ReplaceAnswer AskReplace(std::string_view, std::string_view target_name) {
  auto& s = scripted::Current();
  s.replace_prompts.emplace_back(target_name);
  if (s.replace_answers.empty()) return ReplaceAnswer::kNone;
  auto answer = s.replace_answers.front();
  s.replace_answers.pop_front();
  return answer;
}

std::optional<std::string> AskOpenFile(const OpenFileRequest& request) {
  auto& s = scripted::Current();
  s.open_file_prompts.push_back(request);
  if (s.open_file_answers.empty()) return std::nullopt;
  auto answer = s.open_file_answers.front();
  s.open_file_answers.pop_front();
  return answer;
}

void LogClear() {
  auto& s = scripted::Current();
  s.log.clear();
  ++s.log_clears;
}

void LogAdd(std::string_view line, LogKind kind) {
  scripted::Current().log.emplace_back(line);
  // Every line goes into log; problem lines are also copied to problem_lines, which LogClear
  // leaves untouched.
  if (kind == LogKind::kProblem) scripted::Current().problem_lines.emplace_back(line);
}
void LogRedraw() {}
void SetMainTitle(std::string_view title) { scripted::Current().title = std::string(title); }
std::string GetMainTitle() { return scripted::Current().title; }
void SetStatusTimer(int period_ms) { scripted::Current().timer_periods.push_back(period_ms); }
void ShowProgress(int percent) {
  auto& s = scripted::Current();
  s.progress.push_back(percent);
  s.progress_shown = true;
  // The hook runs after the value is recorded and the bar marked shown, so it sees the state this
  // call just set.
  if (s.on_progress) s.on_progress(percent);
}
void HideProgress() {
  auto& s = scripted::Current();
  s.progress_shown = false;
  ++s.progress_hides;
}
void Beep() { ++scripted::Current().beeps; }
void PumpMessages() { ++scripted::Current().message_pumps; }

}  // namespace host
