#include "restore_run.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/crc32.h"
#include "engine/io.h"
#include "platform/files.h"
#include "scratch.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace fuzz_restore {
namespace {

constexpr const char* kInputName = "member.in";
constexpr const char* kOutputName = "restored.out";

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz restore: %s\n", what);
  std::abort();
}

std::vector<std::uint8_t> ReadWhole(const std::string& path) {
  std::vector<std::uint8_t> bytes;
  const int fd = files::OpenRead(path);
  if (fd < 0) return bytes;
  std::uint8_t block[4096];
  long got = 0;
  while ((got = files::Read(fd, block, sizeof block)) > 0) bytes.insert(bytes.end(), block, block + got);
  files::Close(fd);
  return bytes;
}

}  // namespace

int Run(Step step, const std::uint8_t* data, std::size_t size) {
  fuzz_scratch::BeginRun();
  const std::string input = fuzz_scratch::WriteInput(kInputName, data, size);
  const std::string output = fuzz_scratch::ScratchFolder() + "/" + kOutputName;

  treatment::ResetTreatmentState();
  treatment::state.restoring = true;
  treatment::state.input_name.Set(input);
  treatment::state.output_name.Set(output);
  treatment::ResetEngineLink();
  treatment::engine_link.io.UpdateCrc(nullptr, 0);
  treatment::engine_link.input.fd = files::OpenRead(input);
  treatment::engine_link.output.fd = files::CreateTruncate(output);
  treatment::engine_link.io.input_size = size;
  treatment::state.remove_output = true;

  int result = 1;
  // The container reader has taken the two signature bytes; an input without them ends here.
  if (treatment::engine_link.io.NextInputByte() >= 0 && treatment::state.abort_state == 0 &&
      treatment::engine_link.io.NextInputByte() >= 0 && treatment::state.abort_state == 0)
    result = step(treatment::engine_link.input.fd, treatment::engine_link.output.fd);

  files::Close(treatment::engine_link.input.fd);
  if (treatment::engine_link.output.fd >= 0) files::Close(treatment::engine_link.output.fd);
  treatment::engine_link.input.fd = -1;
  treatment::engine_link.output.fd = -1;

  const std::vector<std::uint8_t> after = ReadWhole(input);
  if (after.size() != size || (size > 0 && std::memcmp(after.data(), data, size) != 0))
    Fail("the input changed");
  // Removing the output of a refused member is the driver's part; once the step itself has
  // abandoned it (the recovery question was declined), nothing may be left.
  if (treatment::state.abandon_handled && !treatment::state.recovered && files::Exists(output))
    Fail("a declined recovery left the output");
  fuzz_scratch::EndRun();
  return result;
}

}  // namespace fuzz_restore
