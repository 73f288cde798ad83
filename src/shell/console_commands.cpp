/*
 * Dispatches a parsed console command to listing, extraction, archive change or splitting, and
 * returns that code's exit status. For -l, a file whose leading bytes classify as a compressed
 * kind goes to ListCompressedFile with a host dialogue; any other file is listed as an archive.
 * For --add and --delete, the TAR handler is tried first and then the ZIP handler, each declining
 * with its own not-mine value, before the archive is reported unreadable.
 */
#include "shell/console_commands.h"

#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

#include "archives/classify.h"
#include "common/dialogue.h"
#include "explorer/archive_boxes.h"
#include "explorer/explorer_console.h"
#include "platform/files.h"
#include "shell/compressed_listing.h"
#include "shell/tar_console.h"
#include "shell/zip_console.h"
#include "split/split_console.h"

namespace shell {
namespace {

// --add and --delete change TAR and ZIP archives.
int RunArchiveChange(const ConsoleOptions& options, const common::Settings& settings) {
  const bool adding = options.command == ConsoleCommand::kAdd;
  // Only --delete needs the archive to exist beforehand; --add goes on without the check.
  if (!adding && !files::Exists(options.archive)) {
    std::fprintf(stderr, explorer::kNoSuchArchive, options.archive.c_str());
    return 1;
  }
  // The TAR handler takes an argument list: the command, the archive, then the paths.
  std::vector<std::string> args = {adding ? "--add" : "--delete", options.archive};
  args.insert(args.end(), options.paths.begin(), options.paths.end());
  explorer::ArchiveBoxes boxes;
  if (const int rc = TarConsoleCommand(args, boxes); rc != kNotTarCommand) return rc;
  if (const int rc = ZipConsoleCommand(options, settings, boxes); rc != kNotZipCommand) return rc;
  std::fprintf(stderr, "brivana: %s: not an archive this program reads\n", options.archive.c_str());
  return 1;
}

}  // namespace

int RunConsoleCommand(const ConsoleOptions& options, const common::Settings& settings,
                      std::ostream& out) {
  switch (options.command) {
    case ConsoleCommand::kList:
      if (archives::IsCompressedKind(archives::ClassifyByMagic(options.archive))) {
        common::HostDialogue dialogue;
        return ListCompressedFile(settings, options.archive, dialogue, out);
      }
      return explorer::ConsoleListArchive(settings, options.archive, out);
    case ConsoleCommand::kExtract:
      return explorer::ConsoleExtractArchive(settings, options.archive,
                                             options.destination.value_or(""), options.paths);
    case ConsoleCommand::kAdd:
    case ConsoleCommand::kDelete:
      return RunArchiveChange(options, settings);
    case ConsoleCommand::kSplit:
      // paths holds exactly one file here, since CheckOperands requires that for --split.
      return split_console::RunSplitCommand(options.split_size, options.paths.front(),
                                            options.delete_input);
    case ConsoleCommand::kTreat:
    case ConsoleCommand::kTest:
      // These commands are not handled here and end at the final return of 1.
      break;
  }
  return 1;
}

}  // namespace shell
