// What a piece of work says to the user and asks of them: its boxes, its log lines, its key
// prompts and its progress. The work is handed one of these: the faces' own (the host's
// dialogue), or one that keeps a file's lines and questions for their turn when several
// files are treated at once.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/host.h"

namespace common {

class Dialogue {
 public:
  virtual ~Dialogue() = default;
  virtual int ShowBox(host::Owner owner, std::string_view caption, std::string_view text,
                      unsigned style) = 0;
  virtual void Log(std::string_view line, host::LogKind kind = host::LogKind::kInfo) = 0;
  virtual void LogRedraw() = 0;
  // The key of an enciphered file to restore; nothing when cancelled.
  virtual std::optional<std::string> AskKey(std::string_view input_path, std::string_view key) = 0;
  // A new key to encipher with; nothing when cancelled.
  virtual std::optional<std::string> AskNewKey(std::string_view input_path) = 0;
  // 0..100 of the work under way; Hide erases the bar once the work is over.
  virtual void ShowProgress(int percent) = 0;
  virtual void HideProgress() = 0;
  // Lets the windows' pending messages through (the oldest platforms, during long work).
  virtual void PumpMessages() = 0;
  // Runs `work` once everything said before it has been said: at once, unless the dialogue
  // keeps a file's turn behind the files before it.
  virtual void InTurn(const std::function<void()>& work) { work(); }
};

// The face's own dialogue: every call goes straight to the host.
class HostDialogue final : public Dialogue {
 public:
  int ShowBox(host::Owner owner, std::string_view caption, std::string_view text,
              unsigned style) override {
    return host::ShowBox(owner, caption, text, style);
  }
  void Log(std::string_view line, host::LogKind kind) override { host::LogAdd(line, kind); }
  void LogRedraw() override { host::LogRedraw(); }
  std::optional<std::string> AskKey(std::string_view input_path, std::string_view key) override {
    return host::AskKey(input_path, key);
  }
  std::optional<std::string> AskNewKey(std::string_view input_path) override {
    return host::AskNewKey(input_path);
  }
  void ShowProgress(int percent) override { host::ShowProgress(percent); }
  void HideProgress() override { host::HideProgress(); }
  void PumpMessages() override { host::PumpMessages(); }
};

}  // namespace common
