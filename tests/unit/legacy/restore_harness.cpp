/*
 * Restores a compressed string through a legacy decoder, using the engine's shared treatment
 * state, and reports what that state and the output file hold afterwards. RunDecoder writes the
 * input, resets and fills the shared state, and opens both files. It then takes the two signature
 * bytes the container reader would, calls the decoder, and reads the counters before closing
 * anything. The other helpers build the expected recovery text, load fixtures, compute a CRC-32
 * seeded with zero and, off Windows, run gzip as the reference restorer.
 */
#include "restore_harness.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/crc32.h"
#include "engine/io.h"
#include "platform/files.h"
#include "engine_treatment.h"
#include "treatment_output.h"

namespace legacy_test {

using testing_support::TempDir;

std::string InputPath(const TempDir& dir) { return dir.File("packed.in"); }

Restore RunDecoder(Decoder decoder, const std::string& compressed, const TempDir& dir) {
  const std::string input = InputPath(dir);
  const std::string output = dir.File("restored.out");
  testing_support::WriteFile(input, compressed);
  // Any earlier output is removed first, so output_exists reflects only what this run leaves.
  files::Remove(output);

  testing_support::ResetEngineTreatment();
  testing_support::EngineTreatment().state.restoring = true;
  testing_support::EngineTreatment().state.input_name.Set(input);
  testing_support::EngineTreatment().state.output_name.Set(output);
  testing_support::EngineTreatment().io.UpdateCrc(nullptr, 0);
  testing_support::EngineTreatment().input.fd = files::OpenRead(input);
  testing_support::OpenTreatmentOutput(output);
  testing_support::EngineTreatment().io.input_size = compressed.size();
  testing_support::EngineTreatment().state.remove_output = true;

  Restore r;
  // The decoder must start after the signature, so both bytes are consumed here. compressed.at(1)
  // throws if the input is shorter than two bytes.
  const int first = testing_support::EngineTreatment().io.NextInputByte();
  const int second = testing_support::EngineTreatment().io.NextInputByte();
  EXPECT_EQ(first, 0x1F);
  EXPECT_EQ(second, static_cast<unsigned char>(compressed.at(1)));
  r.result = decoder(testing_support::EngineTreatment().input.fd, testing_support::EngineTreatment().output.fd);
  r.abort_state = testing_support::EngineTreatment().state.abort_state;
  r.keep_input = testing_support::EngineTreatment().state.keep_input;
  r.bytes_written = testing_support::EngineTreatment().io.bytes_written;
  // Bytes already buffered but not consumed by the decoder, which would belong to a further
  // member.
  r.unread = testing_support::EngineTreatment().io.input_count - testing_support::EngineTreatment().io.input_position;
  r.crc = testing_support::EngineTreatment().io.UpdateCrc(reinterpret_cast<const std::uint8_t*>(""), 0);
  files::Close(testing_support::EngineTreatment().input.fd);
  testing_support::CloseTreatmentOutput();
  // Marks the descriptor closed so the shared state holds no stale descriptor for the next run.
  testing_support::EngineTreatment().input.fd = -1;
  r.output_exists = testing_support::FileExists(output);
  if (r.output_exists) r.output = testing_support::ReadFile(output);
  return r;
}

// Uses the same two file names as RunDecoder, so the text matches the question the decoder asks.
std::string RecoveryQuestion(const TempDir& dir) {
  return " Error when decompressing the file : \n" + InputPath(dir) +
         "\n is corrupted .\n Do you want to try to recover it :\n" + dir.File("restored.out") +
         "\n\n ATTENTION !! This file is thirsty \n if it's an executable it will be \n out of "
         "order ! \n";
}

std::string LegacyFixture(const std::string& name) {
  return testing_support::ReadFile(testing_support::FixturePath("legacy/" + name));
}

std::uint32_t Crc(const std::string& bytes) {
  return engine::Crc32(0, bytes.data(), bytes.size());
}

#ifndef _WIN32
bool RunIn(const TempDir& dir, const std::string& command) {
  const std::string line = "cd '" + dir.path() + "' && " + command;
  // Any nonzero status, including a shell that could not run, gives false.
  return std::system(line.c_str()) == 0;
}

std::string GzipRestore(const std::string& compressed, const TempDir& dir) {
  // RunIn changes into dir, so the relative names in the command resolve to these files.
  testing_support::WriteFile(dir.File("oracle.in"), compressed);
  // gzip's status is 1 for a damaged file: the bytes it wrote are still the reference.
  RunIn(dir, "gzip -dc < oracle.in > oracle.out 2>/dev/null");
  return testing_support::ReadFile(dir.File("oracle.out"));
}
#endif

}  // namespace legacy_test
