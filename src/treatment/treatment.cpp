/*
 * Builds a treatment's options from the settings and the call's arguments, and wires the treatment
 * to its engine context. The constructor sets the per-file flags and then calls ConfigureEngine.
 * That copies the current key, the cipher switch and the thread count into the engine's options
 * and calls ConnectEngine, which hooks in the events, the abort state, the progress meter and the
 * optional message pump. ResetEngine clears the context, the reader and the output file, then
 * configures again, so the key current at that moment is used.
 */
#include "treatment/treatment.h"

#include "common/progress.h"
#include "platform/interrupt.h"

namespace treatment {

Options OptionsOf(const common::Settings& settings, int mode, int level, int recursive,
                  int force) {
  Options options;
  options.mode = mode;
  options.method_choice = settings.method_choice;
  options.level = level;
  options.recursive = recursive != 0;
  options.force = force != 0;
  options.destroy_input = (settings.destroy & 1) != 0;
  // With use_arbo 1 and use_destination 1, the tree is copied into the destination. With use_arbo
  // 2 and use_destination 1, 2 & 1 is 0, so place keeps its default.
  if (settings.use_arbo == 0 && (settings.use_destination & 1) != 0) {
    options.place = Options::Place::kDestination;
  } else if ((settings.use_arbo & settings.use_destination) != 0) {
    options.place = Options::Place::kTreeInDestination;
  }
  options.destination = settings.destination;
  options.long_extension = settings.WIN95 != 0;
  options.old_windows = settings.old_windows;
  options.encipher = settings.encipher != 0;
  options.key = settings.key_text;
  options.always_ask_key = settings.always_ask_key;
  options.threads = common::CompressionThreads(settings.threads);
  return options;
}

Treatment::Treatment(const Options& run_options, common::Dialogue& run_dialogue, Keys* keys)
    : options(run_options),
      dialogue(run_dialogue),
      own_keys_(run_options.key),
      keys_(keys != nullptr ? keys : &own_keys_) {
  state.restoring = options.mode == kModeRestore;
  state.force = options.force;
  state.keep_stored_name = true;
  io.source = &input;
  io.sink = &output;
  ConfigureEngine();
}

void Treatment::DrawProgress(std::uint64_t done, std::uint64_t total, engine::ProgressKind kind) {
  // At each step the engine reports, the file's abort state takes in a request to stop.
  if (interrupt::Received() != 0) state.SetAbortState(kAbortError);
  const int percent = common::ProgressPercent(done, total,
                                              kind == engine::ProgressKind::kCompressing
                                                  ? common::kCompressProgressThreshold
                                                  : common::kDecodeProgressThreshold);
  // A negative percentage is never shown.
  if (percent >= 0) dialogue.ShowProgress(percent);
}

void Treatment::ConnectEngine(engine::IoContext& context) {
  context.events = &events;
  context.abort_state = &state.abort_state;
  context.options.progress = [this](std::uint64_t done, std::uint64_t total,
                                    engine::ProgressKind kind) { DrawProgress(done, total, kind); };
  // The oldest platforms have no other chance to serve their windows during long work.
  context.options.yield = nullptr;
  if (options.old_windows) context.options.yield = [this] { dialogue.PumpMessages(); };
}

void Treatment::ConfigureEngine() {
  io.options.key = keys_->Current();
  io.options.encipher = options.encipher;
  io.options.threads = options.threads;
  ConnectEngine(io);
}

void Treatment::ResetEngine() {
  io.Reset();
  input.fd = -1;
  output.Close();
  output_file.Abandon();
  reader.Reset();
  ConfigureEngine();
}

void Treatment::ShowError(const std::string& text) {
  dialogue.ShowBox(host::Owner::kMainWindow, kErrorCaption, text,
                   host::kBoxOk | host::kBoxIconWarning);
}

}  // namespace treatment
