// What the files of the ZIP writer share: the state of one rewrite and the steps that work
// on it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/common/events.h"
#include "archives/common/problem.h"
#include "archives/zip/zip_archive_output.h"
#include "archives/zip/zip_new_members.h"
#include "archives/zip/zip_writer.h"
#include "engine/io.h"

namespace zip {

// What the engine says while a rewrite streams a member: kept here, not shown, so that the
// rewrite tells the user in its own words.
class EngineReports final : public engine::Events {
 public:
  void Report(engine::IoContext&, engine::Status status) override { last = status; }
  std::optional<std::string> AskKey() override { return std::nullopt; }
  void StoredName(const std::string&) override {}
  std::optional<engine::Status> last;
};

// One rewrite: the archive's path, the caller's options and events, the new archive being
// written, its central directory so far and the progress.
struct Rewrite {
  Rewrite(const std::string& archive_path, const WriteOptions& write_options,
          archives::Events& write_events);

  std::string path;
  WriteOptions options;
  archives::Events& events;
  ArchiveOutput* output = nullptr;
  // The context large members stream through, connected to the caller's abort state.
  std::unique_ptr<engine::IoContext> io;
  EngineReports engine_reports;
  std::vector<std::string> directory;  // the central directory's entries, in order
  std::uint64_t progress_done = 0;
  std::uint64_t progress_total = 0;
  // Set once the rewrite cannot go on (reported, or the user's interrupt).
  std::optional<WriteStatus> stopped;

  // Reports `text` about the archive (the report adds its path) and stops the rewrite.
  void Fail(archives::ProblemCode code);
  // Stops the rewrite when the output failed (reported) or the user interrupted; false then.
  bool GoingOn();
  void Progress(std::uint64_t bytes);
};

// The "version made by" of what this program writes on this system.
std::uint16_t MadeBy();

// Writes the new members after what the output holds, their entries appended to the
// rewrite's directory: false once the rewrite stopped.
bool WriteNewMembers(Rewrite& rewrite, const std::vector<const NewMember*>& members);

}  // namespace zip
