// The reader's operations: each builds its own walk over the caller's input (or the file it
// opens) and hands back what the walk found.
#include "archives/zip/zip_reader.h"

#include <memory>
#include <utility>

#include "archives/zip/zip_internal.h"
#include "platform/files.h"

namespace zip {
namespace {

// The walk owns the engine's buffers: too large for the stack.
std::unique_ptr<ZipWalk> NewWalk(archives::ArchiveInput& input, const std::string& path, Mode mode,
                                 archives::Events& events) {
  return std::make_unique<ZipWalk>(input, path, mode, events);
}

// `from_file`: the archive is the file at `path`, which workers may open again to extract
// members on the options' threads.
archives::ExtractReport Extract(archives::ArchiveInput& input, const std::string& path, Mode mode,
                                archives::MemberNames names,
                                const archives::ExtractOptions& options,
                                archives::Events& events, bool from_file = false) {
  const std::unique_ptr<ZipWalk> walk = NewWalk(input, path, mode, events);
  walk->options = options;
  walk->wanted_names = std::move(names);
  // Workers reopen the archive by its path, so the pipeline exists only for a path-based call; a
  // caller's own input and a check-only run are always walked on this thread, whatever the thread
  // count.
  if (from_file && options.threads > 1 && !options.check_only)
    walk->pipeline = std::make_unique<ExtractPipeline>(path, options.threads);
  // A nonzero result from WalkArchive means the walk stopped on an error.
  bool stopped = WalkArchive(*walk) != 0;
  // The pipeline is settled after the walk and before the report is copied out, and a failed
  // settle counts as the archive failing even when the walk itself ended cleanly.
  if (walk->pipeline != nullptr && !walk->pipeline->Settle(*walk, true)) stopped = true;
  archives::ExtractReport report = walk->report;
  // Whatever archive_failed the walk's report held is replaced by the combined result of the walk
  // and the settle.
  report.archive_failed = stopped;
  return report;
}

// Runs `operation` on the file at `path`; `failed` is its answer when the file cannot be
// opened (reported).
template <typename Result, typename Operation>
Result OnFile(const std::string& path, archives::Events& events, Result failed,
              Operation operation) {
  const int fd = files::OpenRead(path);
  // A failed open is reported here, and `failed` is returned without running the operation.
  if (fd < 0) {
    events.Report({.code = archives::ProblemCode::kZipCannotOpen, .path = path});
    return failed;
  }
  // The buffered input wraps the file input, which wraps the descriptor; both live in this frame,
  // so the operation must not keep them past its return.
  archives::FileInput file(fd);
  archives::BufferedInput input(file);
  const Result result = operation(input);
  // The result is copied out before the descriptor is closed, so the operation has done all its
  // reads by then.
  files::Close(fd);
  return result;
}

}  // namespace

ZipListing ListZipArchive(archives::ArchiveInput& input, const std::string& path,
                          archives::EntryList& entries, archives::Events& events) {
  const std::unique_ptr<ZipWalk> walk = NewWalk(input, path, Mode::kList, events);
  // The walk appends through this pointer; `entries` outlives the walk, which is destroyed when
  // this call returns.
  walk->entry_list = &entries;
  // The walk fills the listing's other fields; only `failed` is decided here.
  walk->listing.failed = WalkArchive(*walk) != 0;
  return walk->listing;
}

ZipListing ListZipArchive(const std::string& path, archives::EntryList& entries,
                          archives::Events& events) {
  // A file that cannot be opened yields a listing with `failed` set and every other field at its
  // default, so `valid` stays true.
  ZipListing failed;
  failed.failed = true;
  return OnFile(path, events, failed, [&](archives::ArchiveInput& input) {
    return ListZipArchive(input, path, entries, events);
  });
}

ZipListing ListZipArchive(const std::string& path, std::vector<std::string>& lines,
                          archives::Events& events) {
  archives::EntryList entries;
  // Lines are appended even after a failure, for whatever entries the walk gathered before it
  // stopped (none when the file could not be opened).
  const ZipListing listing = ListZipArchive(path, entries, events);
  archives::AppendListingLines(entries, FormatListingLine, lines);
  return listing;
}

archives::ExtractReport ExtractZipArchive(archives::ArchiveInput& input, const std::string& path,
                                          const archives::ExtractOptions& options,
                                          archives::Events& events) {
  // An empty name list: in kExtractAll mode every member is wanted.
  return Extract(input, path, Mode::kExtractAll, {}, options, events);
}

archives::ExtractReport ExtractZipArchive(const std::string& path,
                                          const archives::ExtractOptions& options,
                                          archives::Events& events) {
  return OnFile(path, events, archives::ExtractReport::ArchiveFailed(),
                [&](archives::ArchiveInput& input) {
                  // Only the path-based forms pass `from_file`, which is what allows the pipeline.
                  return Extract(input, path, Mode::kExtractAll, {}, options, events, true);
                });
}

archives::ExtractReport ExtractZipMember(archives::ArchiveInput& input, const std::string& path,
                                         std::string_view name,
                                         const archives::ExtractOptions& options,
                                         archives::Events& events) {
  // One name in the list; the walk takes the members whose stored name matches it exactly.
  return Extract(input, path, Mode::kExtractOne, {std::string(name)}, options, events);
}

archives::ExtractReport ExtractZipMember(const std::string& path, std::string_view name,
                                         const archives::ExtractOptions& options,
                                         archives::Events& events) {
  return OnFile(path, events, archives::ExtractReport::ArchiveFailed(),
                [&](archives::ArchiveInput& input) {
                  return Extract(input, path, Mode::kExtractOne, {std::string(name)}, options, events,
                                 true);
                });
}

archives::ExtractReport ExtractZipMembers(const std::string& path,
                                          const archives::MemberNames& names,
                                          const archives::ExtractOptions& options,
                                          archives::Events& events) {
  return OnFile(path, events, archives::ExtractReport::ArchiveFailed(),
                [&](archives::ArchiveInput& input) {
                  // The same mode as a single name, with the whole list copied into the walk's
                  // wanted names, so every match is found in one pass.
                  return Extract(input, path, Mode::kExtractOne, names, options, events, true);
                });
}

}  // namespace zip
