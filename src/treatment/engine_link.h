// The engine's side of the treatment of one file: its buffers and counters, the files it
// reads and writes, the container reader, and the one place where what the engine says
// (its statuses, as they happen and as results) becomes boxes, log lines and abort_state.
#pragma once

#include "engine/container.h"
#include "engine/io.h"
#include "platform/staged_file.h"

namespace treatment {

struct EngineLink {
  // Wired to its files, the treatment's events and abort_state.
  EngineLink();

  engine::IoContext io;
  engine::FileSource input;
  engine::FileSink output;
  // The file behind `output`: written under a temporary name beside the output's name, which
  // it takes only once it is complete.
  files::StagedFile output_file;
  engine::GzipReader reader{io};
};

extern EngineLink engine_link;

// The events of the treatment: boxes, log lines and abort_state for what the engine
// reports, the key prompt and the stored name. Also given to the archive readers that
// decode through the engine.
engine::Events& EngineEvents();

// Gives a context of the engine the treatment's events, abort_state, progress meter and
// message pumping: the archive readers that decode through the engine report like it.
void ConnectEngine(engine::IoContext& io);

// Everything back to its start, wired to the input and output files, the events and
// abort_state, with the options of the settings.
void ResetEngineLink();

// The number of compression threads for the "threads" setting: 0 means one per processor.
unsigned CompressionThreads(int setting);

// The settings' key, cipher switch, threads and message pumping into the engine's options.
void ConfigureEngine();

inline constexpr int kHeaderRefused = -1;   // abort_state is 1
inline constexpr int kHeaderNoMember = -2;  // a later member is not valid; earlier ones stand

// Reads the next member's header (reporting why it is refused). Returns the method number,
// kHeaderRefused or kHeaderNoMember.
int ReadMemberHeader();

// Tells the user what a member's restore ended in: 0 when restored (a packed file whose
// length differs is kept), 1 otherwise. A member of today's formats (`method`) that is
// damaged or needs more memory than the limit also gets the offer to keep what was restored.
int ReportRestore(engine::Status status, int method = engine::kMethodDeflate);

// Restores the current member and tells the user what went wrong: 0 when restored (a
// packed file whose length differs is kept), 1 otherwise.
int RestoreMember();

// Compresses the input into one member: 0, or 1 when abort_state is or becomes 1.
int CompressMember(int level, std::uint32_t time_stamp);

// The "Brivana error IV - Disk full" report, also used when closing the output fails.
void ChangeDiskReport();

}  // namespace treatment
