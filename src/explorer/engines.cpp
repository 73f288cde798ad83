#include "explorer/engines.h"

#include <cctype>

#include "archives/formats.h"
#include "explorer/archive_boxes.h"
#include "explorer/archive_settings.h"
#include "shell/settings.h"
#include "treatment/engine_link.h"

namespace explorer {
namespace {

static_assert(kKindTar == static_cast<int>(archives::FormatId::kTar));
static_assert(kKindZip == static_cast<int>(archives::FormatId::kZip));
static_assert(kKindArj == static_cast<int>(archives::FormatId::kArj));

// Appends the listing lines of the entries that have none yet.
void FormatNewLines(Model& m, const archives::ArchiveFormat& format) {
  for (std::size_t i = m.lines.size(); i < m.entries.size(); ++i)
    m.lines.push_back(format.format_line(m.entries[i]));
}

void TakeTotals(Model& m, const archives::ListOutcome& outcome) {
  m.totals.entries = outcome.entries;
  m.totals.size = outcome.size;
  m.totals.compressed_size = outcome.packed;
}

void ListAs(Model& m, int kind, bool probe) {
  const archives::ArchiveFormat& format = *FormatOfKind(kind);
  ArchiveBoxes boxes;
  const archives::ListOutcome outcome =
      format.list(m.session, m.archive_path, probe, m.entries, boxes);
  m.listing_failed = outcome.failed;
  m.listing_valid = outcome.valid;
  if (outcome.not_this_format) return;
  m.kind = kind;
  TakeTotals(m, outcome);
  FormatNewLines(m, format);
}

}  // namespace

const archives::ArchiveFormat* FormatOfKind(int kind) {
  if (kind != kKindTar && kind != kKindZip && kind != kKindArj) return nullptr;
  return &archives::FormatOf(static_cast<archives::FormatId>(kind));
}

void ListArchive(Model& m) {
  m.listing_valid = true;
  m.totals = ArchiveTotals{};
  m.listing_failed = false;
  if (m.kind == kKindExe) {
    // A self-extractor: an ARJ archive when the probe finds one, else read as ZIP.
    ListAs(m, kKindArj, true);
    if (m.kind == kKindExe) ListAs(m, kKindZip, false);
  } else if (FormatOfKind(m.kind) != nullptr) {
    ListAs(m, m.kind, false);
  } else {
    m.listing_failed = true;
  }
}

archives::ExtractOptions ExtractOptionsInto(const std::string& destination) {
  archives::ExtractOptions options;
  options.destination = destination;
  options.keep_directories = archive_settings.extract_keep_directories;
  options.keep_drive = archive_settings.save_drive_info;
  options.threads = treatment::CompressionThreads(shell::settings.threads);
  return options;
}

archives::AddOptions AddOptionsOfSettings() {
  archives::AddOptions options;
  options.keep_directories = archive_settings.save_directory_info;
  options.keep_drive = archive_settings.save_drive_info;
  options.level = shell::settings.taux_compression;
  options.threads = treatment::CompressionThreads(shell::settings.threads);
  return options;
}

archives::ExtractReport ExtractEntry(const Model& m, const std::string& entry_name,
                                     const archives::ExtractOptions& options) {
  return ExtractEntries(m, {entry_name}, options);
}

archives::ExtractReport ExtractEntries(const Model& m, const archives::MemberNames& names,
                                       const archives::ExtractOptions& options) {
  const archives::ArchiveFormat* format = FormatOfKind(m.kind);
  if (format == nullptr) return archives::ExtractReport::ArchiveFailed();
  ArchiveBoxes boxes;
  return format->extract_named(m.session, m.archive_path, names, options, boxes);
}

archives::ExtractReport ExtractAllEntries(const Model& m, const archives::ExtractOptions& options) {
  const archives::ArchiveFormat* format = FormatOfKind(m.kind);
  if (format == nullptr) return archives::ExtractReport::ArchiveFailed();
  ArchiveBoxes boxes;
  return format->extract_all(m.session, m.archive_path, options, boxes);
}

void AddToArchive(Model& m, const std::vector<std::string>& paths) {
  const archives::ArchiveFormat* format = FormatOfKind(m.kind);
  if (format == nullptr || format->add == nullptr) return;
  ArchiveBoxes boxes;
  TakeTotals(
      m, format->add(m.session, m.archive_path, paths, AddOptionsOfSettings(), m.entries, boxes));
  m.lines.clear();
  FormatNewLines(m, *format);
}

bool DeleteFromArchive(const Model& m, const std::string& entry_name) {
  const archives::ArchiveFormat* format = FormatOfKind(m.kind);
  ArchiveBoxes boxes;
  return format != nullptr && format->remove != nullptr &&
         format->remove(m.session, m.archive_path, entry_name, boxes);
}

bool CreateArchive(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const archives::ArchiveFormat* format = archives::FormatOfExtension(extension);
  if (format == nullptr || format->create == nullptr) return false;
  ArchiveBoxes boxes;
  format->create(path, boxes);
  return true;
}

}  // namespace explorer
