#include "shell/zip_console.h"

#include <cctype>
#include <cstdio>

#include "archives/classify.h"
#include "archives/zip/zip_writer.h"
#include "platform/files.h"
#include "platform/interrupt.h"

namespace shell {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitSignalBase = 128;

std::string LowerExtension(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  std::string extension = dot == std::string::npos ? std::string() : path.substr(dot);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

// A new archive by its .zip name; an existing one by its content, its name, or a
// self-extractor's name (which the writer then refuses with its reason).
bool NamesZip(const std::string& archive, bool creating) {
  const std::string extension = LowerExtension(archive);
  if (creating) return extension == ".zip";
  return extension == ".zip" || extension == ".exe" ||
         archives::ClassifyByMagic(archive) == ".zip";
}

}  // namespace

int ZipConsoleCommand(const ConsoleOptions& options, const common::Settings& settings,
                      archives::Events& events) {
  const bool adding = options.command == ConsoleCommand::kAdd;
  const std::string& archive = options.archive;
  if (!NamesZip(archive, adding && !files::Exists(archive))) return kNotZipCommand;

  zip::WriteOptions write;
  write.level = settings.taux_compression;
  write.threads = common::CompressionThreads(settings.threads);
  zip::ArchiveChanges changes;
  (adding ? changes.add : changes.remove) = options.paths;

  zip::WriteOutcome outcome;
  {
    // An interrupt, or a request to end, stops the rewrite through the engine's abort state
    // (the events poll it), as it stops a compression; the archive is then left as it was.
    interrupt::Clear();
    const interrupt::CatchScope catching;
    outcome = zip::ChangeZipArchive(archive, changes, write, events);
  }
  for (const std::string& name : outcome.not_found)
    std::fprintf(stderr, "brivana: %s is not in %s\n", name.c_str(), archive.c_str());
  if (const int signal_number = interrupt::Received(); signal_number != 0)
    return kExitSignalBase + signal_number;
  switch (outcome.status) {
    case zip::WriteStatus::kWritten:
    case zip::WriteStatus::kUnchanged:
      break;
    case zip::WriteStatus::kInterrupted:
    case zip::WriteStatus::kRefused:
    case zip::WriteStatus::kFailed:
      return kExitFailed;
  }
  if (adding && outcome.status == zip::WriteStatus::kUnchanged) {
    std::fprintf(stderr, "brivana: nothing was added to %s\n", archive.c_str());
    return kExitFailed;
  }
  return outcome.not_found.empty() ? kExitDone : kExitFailed;
}

}  // namespace shell
