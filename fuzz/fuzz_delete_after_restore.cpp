// The treatment driver's rule that a restored input is deleted only when its output is
// complete, on arbitrary bytes: the input is written to a file and restored as a dropped file
// goes (the container reader and its decoders run from memory in fuzz_container), the output
// going to the scratch folder under the name the header stores. The first byte chooses: bit 0
// delete the input once restored, bit 1 force the restore whatever the first bytes say, bit 2
// a key for enciphered files.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/container.h"
#include "engine/io.h"
#include "platform/files.h"
#include "scratch.h"
#include "common/dialogue.h"
#include "common/settings.h"
#include "treatment/treatment.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const std::uint8_t mode = data[0];
  const std::string path = fuzz_scratch::WriteInput("fuzz.gz", data + 1, size - 1);

  common::Settings settings = common::StartSettings();
  settings.destination = fuzz_scratch::ScratchFolder();
  settings.use_destination = 1;
  settings.destroy = mode & 1;
  settings.method_choice = (mode & 2) != 0 ? -1 : 0;
  if ((mode & 4) != 0) settings.key_text = common::kDefaultKey;
  common::HostDialogue dialogue;
  treatment::Treatment t(
      treatment::OptionsOf(settings, treatment::kModeRestore, 6, 0, (mode & 2) != 0 ? 1 : 0),
      dialogue);
  t.TreatPath(path);

  // The input goes only with a restore that went through; a failed or doubtful one never
  // takes it.
  if (!files::Exists(path) &&
      (t.state.abort_state != 0 || t.totals().any_error || t.state.keep_input))
    std::abort();
  fuzz_scratch::EndRun();
  return 0;
}
