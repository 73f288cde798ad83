/*
 * Runs the "--add" and "--delete" console commands on TAR archives. TarConsoleCommand first
 * decides whether the archive is a TAR, then checks the argument count, and then hands off to Add
 * or Delete. Each of these makes a fresh session and lists the archive before changing it, so the
 * session and entry list are filled before TarAddPath or TarDeleteMember runs. Commands that are
 * not for TAR are answered with kNotTarCommand.
 */
#include "archives/tar/tar_console.h"

#include <cctype>
#include <cstdio>

#include "archives/tar/tar_add.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_list.h"
#include "platform/files.h"

namespace tar {
namespace {

constexpr const char* kUsage = "Usage: brivana --add ARCHIVE PATH... | --delete ARCHIVE MEMBER\n";

// Compares the last four characters without regard to case: "A.TAR" matches, while a name shorter
// than four characters never does.
bool HasTarExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".tar";
}

// A .tar name, or a first block that is a valid header.
bool LooksLikeTar(const std::string& path) {
  if (HasTarExtension(path)) return true;
  const int fd = files::OpenRead(path);
  if (fd < 0) return false;
  std::uint8_t block[kBlockSize] = {};
  const long n = files::Read(fd, block, sizeof block);
  files::Close(fd);
  if (n != static_cast<long>(kBlockSize)) return false;
  // An all-zero block has an unsigned sum of zero and is refused. The stored checksum may match
  // either the unsigned or the signed byte sum.
  std::int64_t unsigned_sum = 0;
  std::int64_t signed_sum = 0;
  HeaderSums(block, unsigned_sum, signed_sum);
  const std::int64_t stored = FromOctalField(kSmallWidth, block + kChecksumOffset);
  return unsigned_sum != 0 && (stored == unsigned_sum + 256 || stored == signed_sum + 256);
}

// The names the new members are compared with, as the explorer would show them.
archives::EntryList ListQuietly(archives::Session& session, const std::string& archive,
                                archives::Events& events) {
  archives::EntryList entries;
  TarListArchive(session, archive, entries, events);
  return entries;
}

int Add(const std::vector<std::string>& args, archives::Events& events) {
  const std::string& archive = args[1];
  archives::Session session;
  // A missing archive is created first, so that the listing below has an archive to read.
  if (!files::Exists(archive)) TarCreateArchive(session, archive, events);
  archives::EntryList entries = ListQuietly(session, archive, events);
  // Once the session marks the archive invalid, the remaining paths are skipped and the exit code
  // is 1.
  for (std::size_t i = 2; i < args.size() && !session.archive_invalid; ++i) {
    std::string path = args[i];
    // TarAddPath expects '/' separators, so backslashes are turned into '/'.
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    TarAddPath(session, archive, path, entries, archives::AddOptions{}, events);
  }
  return session.archive_invalid ? 1 : 0;
}

int Delete(const std::vector<std::string>& args, archives::Events& events) {
  archives::Session session;
  // Only the listing's effect on the session matters here, such as archive_invalid, which the
  // deletion checks. The entries themselves are dropped.
  ListQuietly(session, args[1], events);
  if (TarDeleteMember(session, args[1], args[2], events) == 1) return 0;
  std::fprintf(stderr, "brivana: %s was not deleted from %s\n", args[2].c_str(), args[1].c_str());
  return 1;
}

}  // namespace

int TarConsoleCommand(const std::vector<std::string>& args, archives::Events& events) {
  if (args.size() < 2) return kNotTarCommand;
  const std::string& option = args[0];
  if (option != "--add" && option != "--delete") return kNotTarCommand;
  // A new archive can only be judged by its extension, since there is no file yet to read.
  const bool creating = option == "--add" && !files::Exists(args[1]);
  if (creating ? !HasTarExtension(args[1]) : !LooksLikeTar(args[1])) return kNotTarCommand;
  // Usage errors exit with 2. An add needs at least one path, and a delete needs exactly one
  // member name.
  if ((option == "--add" && args.size() < 3) || (option == "--delete" && args.size() != 3)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (option == "--add") return Add(args, events);
  return Delete(args, events);
}

}  // namespace tar
