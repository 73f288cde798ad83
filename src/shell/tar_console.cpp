/*
 * Runs the console's --add and --delete on TAR archives. TarConsoleCommand first decides whether
 * the named archive is TAR: a new archive counts by its .tar name, an existing one by its name or
 * by a valid first header. Otherwise it returns kNotTarCommand so that another kind may try. Add
 * and Delete each open one Session, list the archive once, then make one tar call per remaining
 * argument. Any failure gives exit code 1.
 */
#include "shell/tar_console.h"

#include <cctype>
#include <cstdio>

#include "archives/common/counting_events.h"
#include "archives/tar/tar_add.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_list.h"
#include "platform/files.h"

namespace shell {
namespace {

constexpr const char* kUsage =
    "Usage: brivana --add ARCHIVE PATH... | --delete ARCHIVE MEMBER...\n";

bool HasTarExtension(const std::string& path) {
  if (path.size() < 4) return false;
  std::string ext = path.substr(path.size() - 4);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".tar";
}

// The names the new members are compared with, as the explorer would show them.
archives::EntryList ListQuietly(archives::Session& session, const std::string& archive,
                                archives::Events& events) {
  archives::EntryList entries;
  tar::TarListArchive(session, archive, entries, events);
  return entries;
}

int Add(const std::vector<std::string>& args, archives::Events& caller_events) {
  const std::string& archive = args[1];
  // A path that could not be added (a fifo, a file that cannot be read) is reported: the
  // command then did not do all it was asked.
  archives::CountingEvents events(caller_events);
  archives::Session session;
  // A missing archive is created first, so the listing and the adds below work on a file that
  // exists.
  if (!files::Exists(archive)) tar::TarCreateArchive(session, archive, events);
  archives::EntryList entries = ListQuietly(session, archive, events);
  // The loop stops at the first step that marks the archive invalid; the paths after it are not
  // tried.
  for (std::size_t i = 2; i < args.size() && !session.archive_invalid; ++i) {
    std::string path = args[i];
    // Separators are made '/' before adding, so "dir\f.txt" is passed as "dir/f.txt".
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    tar::TarAddPath(session, archive, path, entries, archives::AddOptions{}, events);
  }
  // Any report counted during the command, or an invalid archive, makes the exit code 1.
  return session.archive_invalid || events.reports() > 0 ? 1 : 0;
}

int Delete(const std::vector<std::string>& args, archives::Events& events) {
  archives::Session session;
  // The listing runs for what it leaves in `session`, which the deletes then use; its entries are
  // dropped.
  ListQuietly(session, args[1], events);
  int status = 0;
  for (std::size_t i = 2; i < args.size(); ++i) {
    // Only a return of 1 counts as deleted. Any other value prints a message and sets the exit
    // code to 1, but the later members are still tried.
    if (tar::TarDeleteMember(session, args[1], args[i], events) == 1) continue;
    std::fprintf(stderr, "brivana: %s was not deleted from %s\n", args[i].c_str(),
                 args[1].c_str());
    status = 1;
  }
  return status;
}

}  // namespace

bool LooksLikeTar(const std::string& path) {
  if (HasTarExtension(path)) return true;
  const int fd = files::OpenRead(path);
  if (fd < 0) return false;
  std::uint8_t block[tar::kBlockSize] = {};
  const long n = files::Read(fd, block, sizeof block);
  files::Close(fd);
  // A file shorter than one block cannot hold a header.
  if (n != static_cast<long>(tar::kBlockSize)) return false;
  std::int64_t unsigned_sum = 0;
  std::int64_t signed_sum = 0;
  tar::HeaderSums(block, unsigned_sum, signed_sum);
  const std::int64_t stored =
      tar::FromOctalField(tar::kSmallWidth, block + tar::kChecksumOffset);
  // The stored checksum may match the sum of either unsigned or signed bytes, each plus 256. An
  // unsigned sum of zero is refused.
  return unsigned_sum != 0 && (stored == unsigned_sum + 256 || stored == signed_sum + 256);
}

int TarConsoleCommand(const std::vector<std::string>& args, archives::Events& events) {
  if (args.size() < 2) return kNotTarCommand;
  const std::string& option = args[0];
  if (option != "--add" && option != "--delete") return kNotTarCommand;
  // A new archive under --add has no bytes to inspect, so only its .tar name can count.
  const bool creating = option == "--add" && !files::Exists(args[1]);
  if (creating ? !HasTarExtension(args[1]) : !LooksLikeTar(args[1])) return kNotTarCommand;
  // Checked after the TAR test: a short command on a non-TAR archive still returns kNotTarCommand
  // rather than printing the usage.
  if (args.size() < 3) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (option == "--add") return Add(args, events);
  return Delete(args, events);
}

}  // namespace shell
