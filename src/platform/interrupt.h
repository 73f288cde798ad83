// The request to stop that arrives as a signal: an interrupt from the terminal (SIGINT), or
// the system or a parent asking the program to end (SIGTERM, SIGHUP). Work that can stop
// cleanly catches them for as long as it runs, checks Received() at its steps, removes its
// partial output and keeps its input.
#pragma once

namespace interrupt {

// The signal that asked to stop, 0 while none has.
int Received();
// A stop that the program asks of itself, as if `signal_number` had arrived (the reader of
// its output went away: SIGPIPE, which the program ignores to be told by a failed write).
void Request(int signal_number);
// Forgets a signal received (a new run begins).
void Clear();

// While it lives, SIGINT, SIGTERM and SIGHUP (those not ignored) are recorded instead of
// ending the process. The handlers that were there before come back when it ends.
class CatchScope {
 public:
  CatchScope();
  ~CatchScope();
  CatchScope(const CatchScope&) = delete;
  CatchScope& operator=(const CatchScope&) = delete;

 private:
  static constexpr int kSignals = 3;
  using Handler = void (*)(int);
  Handler previous_[kSignals] = {};
};

}  // namespace interrupt
