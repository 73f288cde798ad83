#include "explorer/engines.h"

#include "archives/arj/arj.h"
#include "archives/common/archive_settings.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "archives/zip/zip_reader.h"

namespace explorer {
namespace {

void ListZip(Model& m) {
  zip::ListZipArchive(m.archive_path, m.entries);
  m.listing_valid = zip::zip_reader.listing_valid;
  m.totals.entries = zip::zip_reader.member_count;
  m.totals.size = static_cast<std::uint32_t>(zip::zip_reader.total_uncompressed);
  m.totals.compressed_size = static_cast<std::uint32_t>(zip::zip_reader.total_compressed);
}

void ListArj(Model& m) {
  m.totals.entries = arj::state.member_count;
  m.totals.size = arj::state.total_uncompressed;
  m.totals.compressed_size = arj::state.total_compressed;
}

}  // namespace

void ListArchive(Model& m) {
  m.listing_valid = true;
  m.totals = ArchiveTotals{};
  switch (m.kind) {
    case kKindTar:
      tar::TarListArchive(m.archive_path, m.entries);
      m.totals.entries = tar::State().entry_count;
      m.totals.size = static_cast<std::uint32_t>(tar::State().byte_total);
      break;
    case kKindZip:
      ListZip(m);
      break;
    case kKindArj:
      arj::ListArjArchive(m.archive_path, m.entries);
      ListArj(m);
      break;
    case kKindExe:
      arj::state.probe = true;
      arj::ListArjArchive(m.archive_path, m.entries);
      arj::state.probe = false;
      if (arj::state.not_arj) {
        m.kind = kKindZip;
        ListZip(m);
      } else {
        m.kind = kKindArj;
        ListArj(m);
      }
      break;
    default:
      break;
  }
}

namespace {

// Each engine keeps its own copy of the explorer's switches: hand them over before a call.
void PassSettings() {
  const archives::ArchiveSettings& s = archives::archive_settings;
  tar::State().extract_keep_directories = s.extract_keep_directories;
  tar::State().save_directory_info = s.save_directory_info;
  tar::State().save_drive_info = s.save_drive_info;
  zip::zip_reader.extract_keep_directories = s.extract_keep_directories;
  arj::state.extract_keep_directories = s.extract_keep_directories;
}

}  // namespace

int ExtractEntry(const Model& m, const std::string& entry_name) {
  PassSettings();
  switch (m.kind) {
    case kKindTar: tar::TarExtractMember(m.archive_path, entry_name); return 0;
    case kKindZip: return zip::ExtractZipMember(m.archive_path, entry_name);
    case kKindArj: return arj::ExtractArjMember(m.archive_path, entry_name);
    default: return 1;
  }
}

int ExtractAllEntries(const Model& m) {
  PassSettings();
  switch (m.kind) {
    case kKindTar: tar::TarExtractAll(m.archive_path); return 0;
    case kKindZip: return zip::ExtractZipArchive(m.archive_path);
    case kKindArj: return arj::ExtractArjArchive(m.archive_path);
    default: return 1;
  }
}

void AddToArchive(Model& m, const std::string& path) {
  PassSettings();
  if (m.kind != kKindTar) return;
  // The add announces each new entry to the lister's totals: the archive's totals grow by them.
  const std::uint32_t entries_before = tar::State().entry_count;
  const std::uint64_t bytes_before = tar::State().byte_total;
  tar::TarAddPath(m.archive_path, path, m.entries);
  m.totals.entries += tar::State().entry_count - entries_before;
  m.totals.size += static_cast<std::uint32_t>(tar::State().byte_total - bytes_before);
}

bool DeleteFromArchive(const Model& m, const std::string& entry_name) {
  return m.kind == kKindTar && tar::TarDeleteMember(m.archive_path, entry_name) == 1;
}

void CreateTarArchive(const std::string& path) { tar::TarCreateArchive(path); }

}  // namespace explorer
