/*
 * Routes each explorer archive operation to the archives::ArchiveFormat the model holds, and
 * builds extract and add options from the user's archive settings. ListArchive picks the format:
 * from the model's kind, or for a self-extractor by trying ARJ and then ZIP. It sets m.format and
 * m.kind only when the engine accepts the file. The extract, add and delete calls that follow read
 * m.format. While it is null they report an archive failure, do nothing or return false. Every
 * engine call gets a fresh ArchiveBoxes for its questions and reports.
 */
#include "explorer/engines.h"

#include <cctype>

#include "archives/formats.h"
#include "common/settings.h"
#include "explorer/archive_boxes.h"

namespace explorer {
namespace {

// The explorer's kind numbers must equal the FormatId values, because FormatOfKind and ListAs
// convert between the two with plain casts.
static_assert(kKindTar == static_cast<int>(archives::FormatId::kTar));
static_assert(kKindZip == static_cast<int>(archives::FormatId::kZip));
static_assert(kKindArj == static_cast<int>(archives::FormatId::kArj));

// Copies the engine's counts into the model; AddToArchive also uses it, so an add replaces the
// totals with the ones its outcome reports.
void TakeTotals(Model& m, const archives::ListOutcome& outcome) {
  m.totals.entries = outcome.entries;
  m.totals.size = outcome.size;
  m.totals.compressed_size = outcome.packed;
}

// The failure flags are taken from every outcome, even from a format that answers not_this_format;
// only an accepted listing sets m.kind, m.format and the totals, which is how ListArchive sees
// that it must try another format.
void ListAs(Model& m, const archives::ArchiveFormat& format, bool probe) {
  ArchiveBoxes boxes;
  const archives::ListOutcome outcome =
      format.list(m.session, m.archive_path, probe, m.entries, boxes);
  m.listing_failed = outcome.failed;
  m.listing_valid = outcome.valid;
  if (outcome.not_this_format) return;
  m.kind = static_cast<int>(format.id);
  m.format = &format;
  TakeTotals(m, outcome);
}

}  // namespace

// Only the TAR, ZIP and ARJ kinds map to a format; every other kind, the self-extractor kind
// included, gives null.
const archives::ArchiveFormat* FormatOfKind(int kind) {
  if (kind != kKindTar && kind != kKindZip && kind != kKindArj) return nullptr;
  return &archives::FormatOf(static_cast<archives::FormatId>(kind));
}

void ListArchive(Model& m) {
  // Reset before listing, so a rejected or failed listing leaves no flags or totals from an
  // earlier archive.
  m.listing_valid = true;
  m.totals = ArchiveTotals{};
  m.listing_failed = false;
  if (m.kind == kKindExe) {
    // A self-extractor: an ARJ archive when the probe finds one, else read as ZIP.
    ListAs(m, archives::FormatOf(archives::FormatId::kArj), true);
    // m.kind still being kKindExe means the ARJ probe answered not_this_format; ZIP is then read
    // without the probe, and its flags stand as the result.
    if (m.kind == kKindExe) ListAs(m, archives::FormatOf(archives::FormatId::kZip), false);
  } else if (const archives::ArchiveFormat* format =
                 m.format != nullptr ? m.format : FormatOfKind(m.kind)) {
    ListAs(m, *format, false);
  } else {
    // No engine for this kind: the listing is marked failed, while listing_valid stays true from
    // the reset above.
    m.listing_failed = true;
  }
}

archives::ExtractOptions ExtractOptionsInto(const CommandState& commands,
                                            const std::string& destination) {
  archives::ExtractOptions options;
  options.destination = destination;
  options.keep_directories = commands.archive_settings.extract_keep_directories;
  options.keep_drive = commands.archive_settings.save_drive_info;
  options.threads = common::CompressionThreads(commands.settings.threads);
  return options;
}

archives::AddOptions AddOptionsOf(const CommandState& commands) {
  archives::AddOptions options;
  options.keep_directories = commands.archive_settings.save_directory_info;
  options.keep_drive = commands.archive_settings.save_drive_info;
  options.level = commands.settings.taux_compression;
  options.threads = common::CompressionThreads(commands.settings.threads);
  return options;
}

archives::ExtractReport ExtractEntry(const Model& m, const std::string& entry_name,
                                     const archives::ExtractOptions& options) {
  // A single name takes the same one-walk path as a list of names.
  return ExtractEntries(m, {entry_name}, options);
}

archives::ExtractReport ExtractEntries(const Model& m, const archives::MemberNames& names,
                                       const archives::ExtractOptions& options) {
  const archives::ArchiveFormat* format = m.format;
  // Without a format no engine can run, so the caller gets an archive failure rather than an empty
  // report.
  if (format == nullptr) return archives::ExtractReport::ArchiveFailed();
  ArchiveBoxes boxes;
  return format->extract_named(m.session, m.archive_path, names, options, boxes);
}

archives::ExtractReport ExtractAllEntries(const Model& m, const archives::ExtractOptions& options) {
  const archives::ArchiveFormat* format = m.format;
  if (format == nullptr) return archives::ExtractReport::ArchiveFailed();
  ArchiveBoxes boxes;
  return format->extract_all(m.session, m.archive_path, options, boxes);
}

void AddToArchive(Model& m, const CommandState& commands, const std::vector<std::string>& paths) {
  const archives::ArchiveFormat* format = m.format;
  // A format that cannot add is passed over silently and the model stays unchanged.
  if (format == nullptr || !archives::CanAdd(*format)) return;
  ArchiveBoxes boxes;
  TakeTotals(m, format->add(m.session, m.archive_path, paths, AddOptionsOf(commands), m.entries,
                            boxes));
}

bool DeleteFromArchive(const Model& m, const std::string& entry_name) {
  const archives::ArchiveFormat* format = m.format;
  ArchiveBoxes boxes;
  // The && chain checks the format and its ability to remove before the engine is called.
  return format != nullptr && archives::CanRemove(*format) &&
         format->remove(m.session, m.archive_path, entry_name, boxes);
}

bool CreateArchive(const std::string& path) {
  // The extension runs from the last dot: "a.tar.gz" gives ".gz", and a path with no dot gives an
  // empty one, which only matches if a format is registered with no extension.
  const std::size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  // Lowercased so that ".ZIP" and ".zip" find the same format.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const archives::ArchiveFormat* format = archives::FormatOfExtension(extension);
  if (format == nullptr || format->create == nullptr) return false;
  ArchiveBoxes boxes;
  // The result of create is not looked at: true only says that a format with a create function was
  // found.
  format->create(path, boxes);
  return true;
}

}  // namespace explorer
