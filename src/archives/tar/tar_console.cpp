#include "archives/tar/tar_console.h"

#include <cctype>
#include <cinttypes>
#include <cstdio>

#include "archives/tar/tar_add.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_header.h"
#include "archives/tar/tar_list.h"
#include "platform/files.h"
#include "platform/host.h"

namespace tar {
namespace {

constexpr const char* kTotals = "%" PRIu32 " member(s), %" PRIu64 " bytes\n";
constexpr const char* kUsage =
    "Usage: brivana -l ARCHIVE | -x ARCHIVE [-C DIR] [MEMBER...] | --add ARCHIVE PATH... |"
    " --delete ARCHIVE MEMBER\n";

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
  std::int64_t unsigned_sum = 0;
  std::int64_t signed_sum = 0;
  HeaderSums(block, unsigned_sum, signed_sum);
  const std::int64_t stored = FromOctalField(kSmallWidth, block + kChecksumOffset);
  return unsigned_sum != 0 && (stored == unsigned_sum + 256 || stored == signed_sum + 256);
}

bool IsAbsolute(const std::string& path) {
  if (!path.empty() && host::IsPathSeparator(path[0])) return true;
  return path.size() >= 2 && path[1] == ':';
}

std::string Absolute(const std::string& path) {
  if (IsAbsolute(path)) return path;
  return files::CurrentDirectory() + host::PathSeparator() + path;
}

// The names the new members are compared with, as the explorer would show them.
EntryList ListQuietly(const std::string& archive) {
  EntryList entries;
  TarListArchive(archive, entries);
  return entries;
}

int List(const std::string& archive) {
  const EntryList entries = ListQuietly(archive);
  for (const std::string& line : entries) std::printf("%s\n", line.c_str());
  std::printf(kTotals, State().entry_count, State().byte_total);
  return State().archive_invalid ? 1 : 0;
}

int Extract(const std::vector<std::string>& args) {
  const std::string archive = Absolute(args[1]);
  std::string destination;
  std::vector<std::string> members;
  for (std::size_t i = 2; i < args.size(); ++i) {
    if (args[i] == "-C" && i + 1 < args.size()) {
      destination = args[++i];
    } else {
      members.push_back(args[i]);
    }
  }
  ListQuietly(archive);
  if (State().archive_invalid) return 1;
  const std::string here = files::CurrentDirectory();
  if (!destination.empty() && !files::ChangeDirectory(destination)) {
    std::fprintf(stderr, "brivana: cannot enter %s\n", destination.c_str());
    return 1;
  }
  if (members.empty()) {
    TarExtractAll(archive);
  } else {
    for (const std::string& member : members) TarExtractMember(archive, member);
  }
  files::ChangeDirectory(here);
  return State().archive_invalid ? 1 : 0;
}

int Add(const std::vector<std::string>& args) {
  const std::string& archive = args[1];
  if (!files::Exists(archive)) TarCreateArchive(archive);
  EntryList entries = ListQuietly(archive);
  for (std::size_t i = 2; i < args.size() && !State().archive_invalid; ++i) {
    std::string path = args[i];
    for (char& c : path) {
      if (c == '\\') c = '/';
    }
    TarAddPath(archive, path, entries);
  }
  return State().archive_invalid ? 1 : 0;
}

int Delete(const std::vector<std::string>& args) {
  ListQuietly(args[1]);
  if (TarDeleteMember(args[1], args[2]) == 1) return 0;
  std::fprintf(stderr, "brivana: %s was not deleted from %s\n", args[2].c_str(), args[1].c_str());
  return 1;
}

}  // namespace

int TarConsoleCommand(const std::vector<std::string>& args) {
  if (args.size() < 2) return kNotTarCommand;
  const std::string& option = args[0];
  if (option != "-l" && option != "-x" && option != "--add" && option != "--delete")
    return kNotTarCommand;
  const bool creating = option == "--add" && !files::Exists(args[1]);
  if (creating ? !HasTarExtension(args[1]) : !LooksLikeTar(args[1])) return kNotTarCommand;
  if ((option == "--add" && args.size() < 3) || (option == "--delete" && args.size() != 3)) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (option == "-l") return List(args[1]);
  if (option == "-x") return Extract(args);
  if (option == "--add") return Add(args);
  return Delete(args);
}

}  // namespace tar
