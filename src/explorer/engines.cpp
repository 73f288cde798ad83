#include "explorer/engines.h"

#include "archives/formats.h"
#include "archives/tar/tar_add.h"
#include "explorer/archive_boxes.h"

namespace explorer {
namespace {

static_assert(kKindTar == static_cast<int>(archives::FormatId::kTar));
static_assert(kKindZip == static_cast<int>(archives::FormatId::kZip));
static_assert(kKindArj == static_cast<int>(archives::FormatId::kArj));

void TakeTotals(Model& m, const archives::ListOutcome& outcome) {
  m.totals.entries = outcome.entries;
  m.totals.size = outcome.size;
  m.totals.compressed_size = outcome.packed;
}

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
    ListAs(m, archives::FormatOf(archives::FormatId::kArj), true);
    if (m.kind == kKindExe) ListAs(m, archives::FormatOf(archives::FormatId::kZip), false);
  } else if (const archives::ArchiveFormat* format =
                 m.format != nullptr ? m.format : FormatOfKind(m.kind)) {
    ListAs(m, *format, false);
  } else {
    m.listing_failed = true;
  }
}

archives::ExtractOptions ExtractOptionsInto(const ArchiveSettings& archive_settings,
                                            const std::string& destination) {
  archives::ExtractOptions options;
  options.destination = destination;
  options.keep_directories = archive_settings.extract_keep_directories;
  options.keep_drive = archive_settings.save_drive_info;
  return options;
}

archives::AddOptions AddOptionsOf(const ArchiveSettings& archive_settings) {
  archives::AddOptions options;
  options.keep_directories = archive_settings.save_directory_info;
  options.keep_drive = archive_settings.save_drive_info;
  return options;
}

archives::ExtractReport ExtractEntry(const Model& m, const std::string& entry_name,
                                     const archives::ExtractOptions& options) {
  return ExtractEntries(m, {entry_name}, options);
}

archives::ExtractReport ExtractEntries(const Model& m, const archives::MemberNames& names,
                                       const archives::ExtractOptions& options) {
  const archives::ArchiveFormat* format = m.format;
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

void AddToArchive(Model& m, const ArchiveSettings& archive_settings, const std::string& path) {
  const archives::ArchiveFormat* format = m.format;
  if (format == nullptr || !archives::CanAdd(*format)) return;
  ArchiveBoxes boxes;
  TakeTotals(m, format->add(m.session, m.archive_path, path, AddOptionsOf(archive_settings),
                            m.entries, boxes));
}

bool DeleteFromArchive(const Model& m, const std::string& entry_name) {
  const archives::ArchiveFormat* format = m.format;
  ArchiveBoxes boxes;
  return format != nullptr && archives::CanRemove(*format) &&
         format->remove(m.session, m.archive_path, entry_name, boxes);
}

void CreateTarArchive(const std::string& path) {
  ArchiveBoxes boxes;
  archives::Session session;  // the new archive is opened, with a session of its own, after
  tar::TarCreateArchive(session, path, boxes);
}

}  // namespace explorer
