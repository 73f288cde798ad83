/*
 * Binds each archive format to its extension, display name and the functions that list, extract,
 * add, remove and create it, adapting the TAR, ZIP and ARJ code to one set of signatures. TAR
 * keeps its totals in the caller's Session, which is read back after each call. ZIP and ARJ return
 * their own summaries, and these are copied into a ListOutcome. ARJ leaves add, remove and create
 * null, so callers must check those entries first. Lookups search the fixed table in order.
 */
#include "archives/formats.h"

#include <array>
#include <utility>

#include "archives/arj/arj.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "archives/zip/zip_reader.h"
#include "archives/zip/zip_writer.h"

namespace archives {
namespace {

ListOutcome TarTotals(const Session& session) {
  ListOutcome outcome;
  // TAR listings and adds update the Session in place, so the outcome is copied from it rather
  // than from a return value.
  outcome.failed = session.archive_invalid;
  outcome.entries = session.entry_count;
  outcome.size = session.byte_total;
  return outcome;
}

// The probe flag is unused here, so TAR never reports that an archive is not its format.
ListOutcome ListTar(Session& session, const std::string& path, bool, EntryList& entries,
                    Events& events) {
  tar::TarListArchive(session, path, entries, events);
  return TarTotals(session);
}

ListOutcome AddToTar(Session& session, const std::string& archive,
                     const std::vector<std::string>& paths, AddOptions options, EntryList& entries,
                     Events& events) {
  // The loop moves on to the next path whatever happened to the previous one.
  for (const std::string& path : paths)
    tar::TarAddPath(session, archive, path, entries, options, events);
  // The add announces each new entry as the lister does: the totals count it too.
  return TarTotals(session);
}

void CreateTar(const std::string& path, Events& events) {
  Session session;  // the new archive is opened, with a session of its own, after
  tar::TarCreateArchive(session, path, events);
}

bool RemoveFromTar(Session& session, const std::string& archive, const std::string& name,
                   Events& events) {
  // Only a result of exactly 1 counts as removed.
  return tar::TarDeleteMember(session, archive, name, events) == 1;
}

// ZIP keeps nothing in the Session, and each listing reads the archive afresh.
ListOutcome ListZip(Session&, const std::string& path, bool, EntryList& entries, Events& events) {
  const zip::ZipListing listing = zip::ListZipArchive(path, entries, events);
  ListOutcome outcome;
  outcome.failed = listing.failed;
  outcome.valid = listing.valid;
  outcome.entries = listing.member_count;
  outcome.size = listing.total_uncompressed;
  outcome.packed = listing.total_compressed;
  return outcome;
}

ListOutcome AddToZip(Session& session, const std::string& archive,
                     const std::vector<std::string>& paths, AddOptions options, EntryList& entries,
                     Events& events) {
  zip::ArchiveChanges changes;
  changes.add = paths;
  zip::WriteOptions write;
  write.level = options.level;
  write.threads = options.threads;
  write.keep_directories = options.keep_directories;
  // The relisting below shows the archive as it stands, whether or not this change was written.
  zip::ChangeZipArchive(archive, changes, write, events);
  // Members may have been replaced: the entries are the archive's as it now stands.
  entries.clear();
  return ListZip(session, archive, false, entries, events);
}

bool RemoveFromZip(Session&, const std::string& archive, const std::string& name, Events& events) {
  zip::ArchiveChanges changes;
  changes.remove = {name};
  const zip::WriteOutcome outcome = zip::ChangeZipArchive(archive, changes, {}, events);
  // True needs both a completed write and exactly one removed member, so a name that matched
  // nothing gives false.
  return outcome.status == zip::WriteStatus::kWritten && outcome.removed == 1;
}

void CreateZip(const std::string& path, Events& events) {
  zip::CreateZipArchive(path, events);
}

ExtractReport ExtractAllZip(Session&, const std::string& path, ExtractOptions options, Events& events) {
  return zip::ExtractZipArchive(path, options, events);
}

ExtractReport ExtractNamedZip(Session&, const std::string& path, const MemberNames& names,
                              ExtractOptions options, Events& events) {
  return zip::ExtractZipMembers(path, names, options, events);
}

ListOutcome ListArj(Session&, const std::string& path, bool probe, EntryList& entries,
                    Events& events) {
  ListOutcome outcome;
  arj::Summary summary;
  // Any nonzero status from the ARJ lister marks the listing failed.
  outcome.failed = arj::ListArjArchive(path, probe, entries, events, summary) != 0;
  // Not-ARJ is reported only while probing, so a caller trying formats in turn can move on to the
  // next one.
  outcome.not_this_format = probe && summary.not_arj;
  outcome.entries = summary.member_count;
  outcome.size = summary.total_uncompressed;
  outcome.packed = summary.total_compressed;
  return outcome;
}

ExtractReport ExtractAllArj(Session&, const std::string& path, ExtractOptions options,
                            Events& events) {
  return arj::ExtractArjArchive(path, std::move(options), events);
}

ExtractReport ExtractNamedArj(Session&, const std::string& path, const MemberNames& names,
                              ExtractOptions options, Events& events) {
  return arj::ExtractArjMembers(path, names, std::move(options), events);
}

// Fields follow ArchiveFormat's order: id, extension, name, a flag set for ZIP and ARJ, the
// method-name function (none for TAR), then list, extract all, extract named, add, remove and
// create.
constexpr std::array<ArchiveFormat, 3> kFormats = {{
    {FormatId::kTar, ".tar", "TAR", false, nullptr, ListTar, tar::TarExtractAll,
     tar::TarExtractMembers, AddToTar, RemoveFromTar, CreateTar},
    {FormatId::kZip, ".zip", "ZIP", true, zip::MethodName, ListZip, ExtractAllZip,
     ExtractNamedZip, AddToZip, RemoveFromZip, CreateZip},
    {FormatId::kArj, ".arj", "ARJ", true, arj::MethodName, ListArj, ExtractAllArj,
     ExtractNamedArj, nullptr, nullptr, nullptr},
}};

}  // namespace

const ArchiveFormat& FormatOf(FormatId id) {
  for (const ArchiveFormat& format : kFormats) {
    if (format.id == id) return format;
  }
  // An id that is not in the table falls back to the first entry, TAR.
  return kFormats[0];
}

const ArchiveFormat* FormatOfExtension(const std::string& extension) {
  for (const ArchiveFormat& format : kFormats) {
    // Matching is exact and case-sensitive with the dot included, so ".ZIP" finds nothing.
    if (extension == format.extension) return &format;
  }
  return nullptr;
}

}  // namespace archives
