#include "archives/formats.h"

#include <array>
#include <utility>

#include "archives/arj/arj.h"
#include "archives/common/archive_settings.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "archives/zip/zip_reader.h"

namespace archives {
namespace {

ListOutcome TarTotals(const Session& session) {
  ListOutcome outcome;
  outcome.failed = session.archive_invalid;
  outcome.entries = session.entry_count;
  outcome.size = session.byte_total;
  return outcome;
}

ListOutcome ListTar(Session& session, const std::string& path, bool, EntryList& entries,
                    Events& events) {
  tar::TarListArchive(session, path, entries, events);
  return TarTotals(session);
}

ListOutcome AddToTar(Session& session, const std::string& archive, const std::string& path,
                     AddOptions options, EntryList& entries, Events& events) {
  tar::TarAddPath(session, archive, path, entries, options, events);
  // The add announces each new entry as the lister does: the totals count it too.
  return TarTotals(session);
}

bool RemoveFromTar(Session& session, const std::string& archive, const std::string& name,
                   Events& events) {
  return tar::TarDeleteMember(session, archive, name, events) == 1;
}

// ZIP still reads its destination from its reader's state and whether to keep directories
// from the shared setting: both are set from the options for the call and put back after.
template <typename Extract>
ExtractReport WithZipOptions(const ExtractOptions& options, Extract extract) {
  const std::string destination = zip::zip_reader.destination;
  const bool keep = archive_settings.extract_keep_directories;
  zip::zip_reader.destination = options.destination;
  archive_settings.extract_keep_directories = options.keep_directories;
  const ExtractReport report = extract();
  archive_settings.extract_keep_directories = keep;
  zip::zip_reader.destination = destination;
  return report;
}

ListOutcome ListZip(Session&, const std::string& path, bool, EntryList& entries, Events&) {
  ListOutcome outcome;
  outcome.failed = zip::ListZipArchive(path, entries) != 0;
  outcome.valid = zip::zip_reader.listing_valid;
  outcome.entries = zip::zip_reader.member_count;
  outcome.size = zip::zip_reader.total_uncompressed;
  outcome.packed = zip::zip_reader.total_compressed;
  return outcome;
}

ExtractReport ExtractAllZip(Session&, const std::string& path, ExtractOptions options, Events&) {
  return WithZipOptions(options, [&] { return zip::ExtractZipArchive(path); });
}

ExtractReport ExtractOneZip(Session&, const std::string& path, const std::string& name,
                            ExtractOptions options, Events&) {
  return WithZipOptions(options, [&] { return zip::ExtractZipMember(path, name); });
}

ListOutcome ListArj(Session&, const std::string& path, bool probe, EntryList& entries,
                    Events& events) {
  ListOutcome outcome;
  arj::state.probe = probe;
  outcome.failed = arj::ListArjArchive(path, entries, events) != 0;
  arj::state.probe = false;
  outcome.not_this_format = probe && arj::state.not_arj;
  outcome.entries = arj::state.member_count;
  outcome.size = arj::state.total_uncompressed;
  outcome.packed = arj::state.total_compressed;
  return outcome;
}

ExtractReport ExtractAllArj(Session&, const std::string& path, ExtractOptions options,
                            Events& events) {
  return arj::ExtractArjArchive(path, std::move(options), events);
}

ExtractReport ExtractOneArj(Session&, const std::string& path, const std::string& name,
                            ExtractOptions options, Events& events) {
  return arj::ExtractArjMember(path, name, std::move(options), events);
}

constexpr std::array<ArchiveFormat, 3> kFormats = {{
    {FormatId::kTar, ".tar", "TAR", tar::FormatListingLine, ListTar, tar::TarExtractAll,
     tar::TarExtractMember, AddToTar, RemoveFromTar},
    {FormatId::kZip, ".zip", "ZIP", zip::FormatListingLine, ListZip, ExtractAllZip, ExtractOneZip,
     nullptr, nullptr},
    {FormatId::kArj, ".arj", "ARJ", arj::FormatListingLine, ListArj, ExtractAllArj, ExtractOneArj,
     nullptr, nullptr},
}};

}  // namespace

const ArchiveFormat& FormatOf(FormatId id) {
  for (const ArchiveFormat& format : kFormats) {
    if (format.id == id) return format;
  }
  return kFormats[0];
}

const ArchiveFormat* FormatOfExtension(const std::string& extension) {
  for (const ArchiveFormat& format : kFormats) {
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

}  // namespace archives
