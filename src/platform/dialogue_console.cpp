// The console face's dialogue: boxes go to stderr as caption and text, the log list goes to
// stdout, and a question waits for an answer on a terminal. Without a terminal
// every question gets its safe answer, or Yes when the user said so on the command line.
#include <termios.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/dialogue_console.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "common/key_rules.h"

namespace dialogue_console {

Options& CurrentOptions() {
  static Options options;
  return options;
}

}  // namespace dialogue_console

namespace host {
namespace {

std::string title_text;
bool progress_shown = false;

void EndProgressLine() {
  if (progress_shown) {
    std::fputs("\r\033[K", stderr);
    progress_shown = false;
  }
}

// The log's lines wait in stdout's buffer (a pipe or a file takes them in blocks, a terminal
// line by line); whatever goes to stderr lets them out first, so that the two streams keep
// their order on one terminal or in one file.
void TurnToStderr() {
  std::cout.flush();
  EndProgressLine();
}

std::string ReadAnswerLine() {
  std::string line;
  if (!std::getline(std::cin, line)) return {};
  return line;
}

int AskOnTerminal(unsigned buttons) {
  for (;;) {
    switch (buttons) {
      case kBoxYesNo: std::fputs("[y/n] ", stderr); break;
      case kBoxYesNoCancel: std::fputs("[y/n/c] ", stderr); break;
      case kBoxOkCancel: std::fputs("[o(k)/c(ancel)] ", stderr); break;
      default: std::fputs("[press Enter] ", stderr); break;
    }
    std::fflush(stderr);
    if (!std::cin) return SafeAnswer(buttons);
    std::string answer = ReadAnswerLine();
    if (!std::cin) return SafeAnswer(buttons);
    // A reply typed in another script starts with a byte above 127: tolower takes it unsigned.
    const unsigned char first = answer.empty() ? 0 : static_cast<unsigned char>(answer[0]);
    const char c = static_cast<char>(std::tolower(first));
    if (buttons == kBoxOk) return kAnswerOk;
    if ((buttons == kBoxYesNo || buttons == kBoxYesNoCancel) && c == 'y') return kAnswerYes;
    if ((buttons == kBoxYesNo || buttons == kBoxYesNoCancel) && c == 'n') return kAnswerNo;
    if ((buttons == kBoxYesNoCancel || buttons == kBoxOkCancel) && c == 'c') return kAnswerCancel;
    if (buttons == kBoxOkCancel && c == 'o') return kAnswerOk;
  }
}

volatile std::sig_atomic_t prompt_interrupted = 0;

// Reads one line from the terminal with its echo off, so that a key never shows. An
// interrupt ends the reading (the terminal is put back first) and is then raised again for
// whoever handles it outside the prompt. Nothing at the end of the input or after an
// interrupt.
std::optional<std::string> ReadUnseenLine(const std::string& prompt) {
  struct sigaction on_interrupt{};
  struct sigaction previous{};
  on_interrupt.sa_handler = [](int) { prompt_interrupted = 1; };
  sigemptyset(&on_interrupt.sa_mask);
  on_interrupt.sa_flags = 0;  // no restart: the read returns at once
  prompt_interrupted = 0;
  ::sigaction(SIGINT, &on_interrupt, &previous);
  // The echo goes before the prompt shows, so that nothing typed at the prompt is seen;
  // anything typed before it is dropped, as it was seen.
  termios saved{};
  const bool terminal = ::tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  std::fputs(prompt.c_str(), stderr);
  std::fflush(stderr);

  std::string line;
  bool ended = false;
  while (!prompt_interrupted) {
    char c = 0;
    const ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1 && c != '\n') {
      line.push_back(c);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    ended = n <= 0;
    break;
  }

  if (terminal) ::tcsetattr(STDIN_FILENO, TCSANOW, &saved);
  ::sigaction(SIGINT, &previous, nullptr);
  std::fputs("\n", stderr);  // the Enter that was not echoed
  if (prompt_interrupted) {
    std::raise(SIGINT);
    return std::nullopt;
  }
  if (ended) return std::nullopt;
  return line;
}

void SayKeyProblem(common::KeyProblem problem) {
  std::cerr << common::KeyProblemText(problem) << "\n";
}

}  // namespace

int SafeAnswer(unsigned style) {
  switch (style & kBoxButtonMask) {
    case kBoxYesNo: return kAnswerNo;
    case kBoxYesNoCancel:
    case kBoxOkCancel: return kAnswerCancel;
    default: return kAnswerOk;
  }
}

int ShowBox(Owner, std::string_view caption, std::string_view text, unsigned style) {
  TurnToStderr();
  const auto& options = dialogue_console::CurrentOptions();
  std::cerr << "[" << caption << "]\n" << text << "\n";
  const unsigned buttons = style & kBoxButtonMask;
  if (buttons == kBoxOk) return kAnswerOk;
  if (options.interactive) return AskOnTerminal(buttons);
  if (options.assume_yes) return buttons == kBoxOkCancel ? kAnswerOk : kAnswerYes;
  return SafeAnswer(style);
}

std::optional<std::string> AskKey(std::string_view input_path, std::string_view key) {
  TurnToStderr();
  const auto& options = dialogue_console::CurrentOptions();
  if (options.key) return options.key;
  if (!options.interactive) {
    std::cerr << "This file is compressed and crypted !\n" << input_path
              << "\nno key to restore it: give one with --key TEXT\n";
    return std::nullopt;
  }
  std::cerr << "This file is compressed and crypted !\n" << input_path << "\n";
  for (;;) {
    auto typed = ReadUnseenLine("Enter the key to restore it (Enter alone: the last key): ");
    if (!typed) return std::nullopt;
    if (typed->empty()) return std::string(key);
    const common::KeyProblem problem = common::CheckKey(*typed);
    if (problem == common::KeyProblem::kNone) return typed;
    SayKeyProblem(problem);
  }
}

std::optional<std::string> AskNewKey(std::string_view input_path) {
  TurnToStderr();
  auto& options = dialogue_console::CurrentOptions();
  if (options.key) return options.key;
  if (options.encipher_key) return options.encipher_key;
  if (!options.interactive) {
    std::cerr << "This file would be compressed and crypted:\n" << input_path
              << "\nno key to crypt it with: give one with --key TEXT\n";
    return std::nullopt;
  }
  std::cerr << "This file will be compressed and crypted:\n" << input_path << "\n";
  for (;;) {
    const auto typed = ReadUnseenLine("Enter the key to crypt it (29 characters at most): ");
    if (!typed) return std::nullopt;
    const auto again = ReadUnseenLine("Enter the same key again: ");
    if (!again) return std::nullopt;
    const common::KeyProblem problem = common::CheckNewKey(*typed, *again);
    if (problem == common::KeyProblem::kNone) {
      options.encipher_key = typed;
      return typed;
    }
    SayKeyProblem(problem);
  }
}

ReplaceAnswer AskReplace(std::string_view archive_path, std::string_view target_name) {
  TurnToStderr();
  const auto& options = dialogue_console::CurrentOptions();
  std::cerr << "From  archive : " << archive_path << "\n"
            << target_name << "\nAlready exist !  \nDo you want to overwrite existing files ?\n";
  if (!options.interactive) return options.assume_yes ? ReplaceAnswer::kAll : ReplaceAnswer::kNone;
  for (;;) {
    std::fputs("[y(es)/n(o)/a(ll)/N(one)] ", stderr);
    std::string answer = ReadAnswerLine();
    if (!std::cin) return ReplaceAnswer::kNone;
    if (answer == "y" || answer == "yes") return ReplaceAnswer::kYes;
    if (answer == "n" || answer == "no") return ReplaceAnswer::kNo;
    if (answer == "a" || answer == "all") return ReplaceAnswer::kAll;
    if (answer == "N" || answer == "none") return ReplaceAnswer::kNone;
  }
}

std::optional<std::string> AskOpenFile(const OpenFileRequest& request) {
  TurnToStderr();
  if (!dialogue_console::CurrentOptions().interactive) return std::nullopt;
  std::cerr << request.title;
  if (!request.initial_name.empty()) std::cerr << " [" << request.initial_name << "]";
  std::cerr << ": ";
  std::string typed = ReadAnswerLine();
  if (!std::cin) return std::nullopt;
  if (typed.empty()) typed = request.initial_name;
  if (typed.empty()) return std::nullopt;
  return typed;
}

void LogClear() {}

void LogAdd(std::string_view line, LogKind kind) {
  if (kind == LogKind::kProblem) {
    TurnToStderr();
    std::cerr << line << '\n';
    return;
  }
  if (dialogue_console::CurrentOptions().quiet) return;
  EndProgressLine();
  std::cout << line << '\n';
  // The reader of the log went away (told when the buffer goes out): the work stops as for an
  // interrupt, its partial output removed, and the program ends quietly.
  if (!std::cout) interrupt::Request(SIGPIPE);
}

void LogRedraw() {}

void SetMainTitle(std::string_view title) { title_text = std::string(title); }
std::string GetMainTitle() { return title_text; }
void SetStatusTimer(int) {}

void ShowProgress(int percent) {
  if (!dialogue_console::CurrentOptions().progress) return;
  std::cout.flush();
  constexpr int kWidth = 40;
  const int filled = percent * kWidth / 100;
  std::fprintf(stderr, "\r[%-*.*s] %3d%%", kWidth, filled,
               "########################################", percent);
  std::fflush(stderr);
  progress_shown = true;
}

void HideProgress() { EndProgressLine(); }

void Beep() {}
void PumpMessages() {}

}  // namespace host
