#include "shell/console_options.h"

#include <array>
#include <string_view>

#include "common/key_rules.h"

namespace shell {
namespace {

constexpr int kMostProcesses = 9999;  // the engine takes any count above its own limit as that

std::optional<int> ParseProcessCount(const std::string& text) {
  if (text.empty() || text.size() > 4) return std::nullopt;
  int count = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    count = count * 10 + (c - '0');
  }
  if (count < 1) return std::nullopt;
  return count;
}

struct CommandOption {
  std::string_view short_name;
  std::string_view long_name;
  ConsoleCommand command;
};

// The commands, each followed by its archive (or, for a split, its size).
constexpr std::array<CommandOption, 5> kCommands = {{
    {"-l", "--list", ConsoleCommand::kList},
    {"-x", "--extract", ConsoleCommand::kExtract},
    {"", "--add", ConsoleCommand::kAdd},
    {"", "--delete", ConsoleCommand::kDelete},
    {"", "--split", ConsoleCommand::kSplit},
}};

const CommandOption* FindCommand(const std::string& arg) {
  for (const CommandOption& c : kCommands) {
    if (arg == c.long_name || (!c.short_name.empty() && arg == c.short_name)) return &c;
  }
  return nullptr;
}

// The operands each command needs, checked once the whole line is read.
bool CheckOperands(const ConsoleOptions& options, std::string& error) {
  const std::size_t count = options.paths.size();
  switch (options.command) {
    case ConsoleCommand::kTreat:
      return true;  // none: the usage is shown
    case ConsoleCommand::kList:
      if (count == 0) return true;
      error = "-l lists one archive; extra operand " + options.paths.front();
      return false;
    case ConsoleCommand::kExtract:
      return true;
    case ConsoleCommand::kAdd:
      if (count > 0) return true;
      error = "--add needs the paths to add after the archive";
      return false;
    case ConsoleCommand::kDelete:
      if (count > 0) return true;
      error = "--delete needs the members to delete after the archive";
      return false;
    case ConsoleCommand::kSplit:
      if (count == 1) return true;
      error = count == 0 ? "--split needs the file to split" : "--split cuts one file at a time";
      return false;
  }
  return true;
}

}  // namespace

bool ParseConsoleOptions(const std::vector<std::string>& args, ConsoleOptions& options,
                         std::string& error) {
  bool only_paths = false;
  bool have_command = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + arg + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    if (only_paths || arg.size() < 2 || arg[0] != '-') {
      options.paths.push_back(arg);
    } else if (arg == "--") {
      only_paths = true;
    } else if (const CommandOption* command = FindCommand(arg)) {
      if (have_command) {
        error = "one command at a time: " + arg + " after another";
        return false;
      }
      have_command = true;
      options.command = command->command;
      if (!value(command->command == ConsoleCommand::kSplit ? options.split_size
                                                             : options.archive))
        return false;
    } else if (arg.size() == 2 && arg[1] >= '1' && arg[1] <= '9') {
      options.level = arg[1] - '0';
    } else if (arg == "-c" || arg == "--compress") {
      options.method_choice = 1;
    } else if (arg == "-d" || arg == "--decompress") {
      options.method_choice = -1;
    } else if (arg == "-k" || arg == "--keep") {
      options.keep = true;
      options.delete_input = false;
    } else if (arg == "--delete-input") {
      options.delete_input = true;
    } else if (arg == "-C" || arg == "--dest") {
      std::string dir;
      if (!value(dir)) return false;
      if (dir.empty()) {
        error = "the destination directory is empty";
        return false;
      }
      options.destination = dir;
    } else if (arg == "--tree") {
      options.tree = true;
    } else if (arg == "-e" || arg == "--encrypt") {
      options.encrypt = true;
    } else if (arg == "--key") {
      std::string key;
      if (!value(key)) return false;
      if (key.empty()) {
        error = "the key is empty: a key needs at least one character";
        return false;
      }
      if (common::CheckKey(key) == common::KeyProblem::kTooLong) {
        error = "the key is too long: a key holds at most 29 characters (29 bytes)";
        return false;
      }
      options.key = key;
    } else if (arg == "-p" || arg == "--processes") {
      std::string count;
      if (!value(count)) return false;
      options.processes = ParseProcessCount(count);
      if (!options.processes) {
        error = "the number of processes must be a whole number from 1 to " +
                std::to_string(kMostProcesses);
        return false;
      }
    } else if (arg == "-y" || arg == "--yes") {
      options.assume_yes = true;
    } else if (arg == "-h" || arg == "--help") {
      options.help = true;
    } else if (arg == "-V" || arg == "--version") {
      options.version = true;
    } else {
      error = "unknown option " + arg;
      return false;
    }
  }
  if (options.tree && !options.destination) {
    error = "--tree needs a destination (-C DIR)";
    return false;
  }
  return options.help || options.version || CheckOperands(options, error);
}

void ApplyConsoleOptions(const ConsoleOptions& options, common::Settings& settings) {
  if (options.level) settings.taux_compression = *options.level;
  settings.method_choice = options.method_choice;
  if (options.keep) settings.destroy = 0;
  if (options.destination) {
    settings.destination = *options.destination;
    settings.use_destination = 1;
    settings.use_arbo = options.tree ? 1 : 0;
  } else {
    settings.use_destination = 0;
  }
  if (options.encrypt) settings.encipher = 1;
  if (options.key) common::SetKeyText(settings, *options.key);
  // Without --key the key to encipher with is asked, never taken from the start value.
  settings.always_ask_key = !options.key;
  if (options.processes) settings.threads = *options.processes;
}

}  // namespace shell
