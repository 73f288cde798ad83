// Runs one legacy decoder the way the container reader does: the input opened through the
// engine's buffer with its two signature bytes already taken, the output a fresh file.
#pragma once

#include <cstdint>
#include <string>

#include "scripted_host.h"
#include "test_files.h"

namespace legacy_test {

using Decoder = int (*)(int input_fd, int output_fd);

struct Restore {
  int result = -1;
  int abort_state = 0;
  bool keep_input = false;
  bool output_exists = false;
  std::string output;           // what the output file holds afterwards
  std::uint64_t bytes_written = 0;
  std::uint32_t crc = 0;        // the running CRC-32 after the decoder
  std::size_t unread = 0;       // input bytes left in the buffer for a further member
};

// Writes `compressed` as "packed.in" in `dir` and restores it into "restored.out". The
// scripted host is not reset, so a test can queue answers first.
Restore RunDecoder(Decoder decoder, const std::string& compressed,
                   const testing_support::TempDir& dir);

// The text of the recovery question for the harness's file names.
std::string RecoveryQuestion(const testing_support::TempDir& dir);
std::string InputPath(const testing_support::TempDir& dir);

// A committed fixture of tests/fixtures/legacy.
std::string LegacyFixture(const std::string& name);

std::uint32_t Crc(const std::string& bytes);

#ifndef _WIN32
// What `gzip -dc` makes of `compressed` (the reference for every legacy format).
std::string GzipRestore(const std::string& compressed, const testing_support::TempDir& dir);
// Runs a shell command in `dir`; true on exit status 0.
bool RunIn(const testing_support::TempDir& dir, const std::string& command);
#endif

}  // namespace legacy_test
