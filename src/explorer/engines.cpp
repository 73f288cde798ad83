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

bool last_listing_failed = false;

void ListZip(Model& m) {
  last_listing_failed = zip::ListZipArchive(m.archive_path, m.entries) != 0;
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
  last_listing_failed = false;
  switch (m.kind) {
    case kKindTar:
      tar::TarListArchive(m.archive_path, m.entries);
      last_listing_failed = tar::State().archive_invalid;
      m.totals.entries = tar::State().entry_count;
      m.totals.size = static_cast<std::uint32_t>(tar::State().byte_total);
      break;
    case kKindZip:
      ListZip(m);
      break;
    case kKindArj:
      last_listing_failed = arj::ListArjArchive(m.archive_path, m.entries) != 0;
      ListArj(m);
      break;
    case kKindExe:
      arj::state.probe = true;
      last_listing_failed = arj::ListArjArchive(m.archive_path, m.entries) != 0;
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
      last_listing_failed = true;
      break;
  }
}

bool LastListingFailed() { return last_listing_failed; }

archives::ExtractReport ExtractEntry(const Model& m, const std::string& entry_name) {
  switch (m.kind) {
    case kKindTar: return tar::TarExtractMember(m.archive_path, entry_name);
    case kKindZip: return zip::ExtractZipMember(m.archive_path, entry_name);
    case kKindArj: return arj::ExtractArjMember(m.archive_path, entry_name);
    default: return archives::ExtractReport::ArchiveFailed();
  }
}

archives::ExtractReport ExtractAllEntries(const Model& m) {
  switch (m.kind) {
    case kKindTar: return tar::TarExtractAll(m.archive_path);
    case kKindZip: return zip::ExtractZipArchive(m.archive_path);
    case kKindArj: return arj::ExtractArjArchive(m.archive_path);
    default: return archives::ExtractReport::ArchiveFailed();
  }
}

void AddToArchive(Model& m, const std::string& path) {
  if (m.kind != kKindTar) return;
  tar::TarAddPath(m.archive_path, path, m.entries);
  // The add announces each new entry as the lister does: the totals count it too.
  m.totals.entries = tar::State().entry_count;
  m.totals.size = static_cast<std::uint32_t>(tar::State().byte_total);
}

bool DeleteFromArchive(const Model& m, const std::string& entry_name) {
  return m.kind == kKindTar && tar::TarDeleteMember(m.archive_path, entry_name) == 1;
}

void CreateTarArchive(const std::string& path) { tar::TarCreateArchive(path); }

}  // namespace explorer
