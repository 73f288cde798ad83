#include "shell/zip_console.h"

#include <cctype>
#include <csignal>
#include <cstdio>

#include "archives/zip/zip_writer.h"
#include "platform/files.h"
#include "shell/console_options.h"
#include "shell/settings.h"
#include "treatment/classify.h"
#include "treatment/driver.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace shell {
namespace {

constexpr int kExitDone = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
constexpr int kExitInterrupted = 130;

constexpr const char* kUsage =
    "Usage: brivana --add ARCHIVE.zip PATH... [-1 ... -9] [-p N] | "
    "--delete ARCHIVE.zip MEMBER...\n";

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
         treatment::ClassifyByMagic(archive) == ".zip";
}

// An interrupt stops the rewrite through the engine's abort state, as it stops a
// compression; the archive is then left as it was.
void OnInterrupt(int) {
  treatment::interrupted = 1;
  treatment::state.abort_state = treatment::kAbortError;
}

zip::WriteOutcome Run(const std::string& archive, const zip::ArchiveChanges& changes,
                      const zip::WriteOptions& options, archives::Events& events) {
  treatment::interrupted = 0;
  const auto previous = std::signal(SIGINT, OnInterrupt);
  if (previous == SIG_IGN) std::signal(SIGINT, SIG_IGN);
  const zip::WriteOutcome outcome = zip::ChangeZipArchive(archive, changes, options, events);
  if (previous != SIG_IGN) std::signal(SIGINT, previous == SIG_ERR ? SIG_DFL : previous);
  return outcome;
}

}  // namespace

int ZipConsoleCommand(const std::vector<std::string>& args, archives::Events& events) {
  if (args.size() < 2) return kNotZipCommand;
  const std::string& command = args[0];
  if (command != "--add" && command != "--delete") return kNotZipCommand;
  const std::string& archive = args[1];
  const bool adding = command == "--add";
  if (!NamesZip(archive, adding && !files::Exists(archive))) return kNotZipCommand;

  ConsoleOptions options;
  std::string error;
  const std::vector<std::string> rest(args.begin() + 2, args.end());
  if (!ParseConsoleOptions(rest, options, error)) {
    std::fprintf(stderr, "brivana: %s\n%s", error.c_str(), kUsage);
    return kExitUsage;
  }
  // Only the compression's own options mean something here.
  const bool others = options.method_choice != 0 || options.keep || options.destination ||
                      options.tree || options.encrypt || options.key || options.help ||
                      options.version;
  if (others || options.paths.empty()) {
    if (others) std::fprintf(stderr, "brivana: %s takes no other option than -1 ... -9 and -p N\n",
                             command.c_str());
    std::fputs(kUsage, stderr);
    return kExitUsage;
  }
  zip::WriteOptions write;
  write.level = options.level.value_or(settings.taux_compression);
  write.threads = treatment::CompressionThreads(options.processes.value_or(settings.threads));
  zip::ArchiveChanges changes;
  (adding ? changes.add : changes.remove) = options.paths;

  const zip::WriteOutcome outcome = Run(archive, changes, write, events);
  for (const std::string& name : outcome.not_found)
    std::fprintf(stderr, "brivana: %s is not in %s\n", name.c_str(), archive.c_str());
  switch (outcome.status) {
    case zip::WriteStatus::kWritten:
    case zip::WriteStatus::kUnchanged:
      break;
    case zip::WriteStatus::kInterrupted:
      return kExitInterrupted;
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
