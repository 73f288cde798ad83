/*
 * Turns the console's argument list into ConsoleOptions, then maps those options onto
 * common::Settings. ParseConsoleOptions reads the arguments once. Plain words and everything after
 * "--" become paths. Long options are looked up by name, with their value after '=' or in the next
 * argument. Short letters can be grouped, a letter that takes a value ending the group. Each
 * option passes through Parse::Apply, which allows one command per line. When the whole line is
 * read, --tree and the chosen command's operands are checked unless help or version was asked.
 */
#include "shell/console_options.h"

#include <array>
#include <string_view>

#include "common/key_rules.h"

namespace shell {
namespace {

// Also the bound named in the error text; with at most four digits, ParseProcessCount can return
// no more than this.
constexpr int kMostProcesses = 9999;  // the engine takes any count above its own limit as that

// "12" gives 12; "0" and "0000" fail the final check; "+5", "-1" and "12345" are rejected before
// any arithmetic, so the count cannot overflow.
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

enum class OptionId {
  kList, kExtract, kAdd, kDelete, kSplit, kTest,
  kStdout, kCompress, kDecompress, kKeep, kDeleteInput, kDest, kTree, kEncrypt, kKey,
  kProcesses, kYes, kForce, kQuiet, kVerbose, kFast, kBest, kHelp, kVersion,
};

struct OptionEntry {
  OptionId id;
  char letter;  // 0: a long name only
  std::string_view long_name;
  bool takes_value;
};

// Every option but the levels -1 ... -9, which are letters of their own.
constexpr std::array<OptionEntry, 24> kOptions = {{
    {OptionId::kList, 'l', "list", true},
    {OptionId::kExtract, 'x', "extract", true},
    {OptionId::kAdd, 0, "add", true},
    {OptionId::kDelete, 0, "delete", true},
    {OptionId::kSplit, 0, "split", true},
    {OptionId::kTest, 't', "test", false},
    {OptionId::kStdout, 'c', "stdout", false},
    {OptionId::kCompress, 'z', "compress", false},
    {OptionId::kDecompress, 'd', "decompress", false},
    {OptionId::kKeep, 'k', "keep", false},
    {OptionId::kDeleteInput, 0, "delete-input", false},
    {OptionId::kDest, 'C', "dest", true},
    {OptionId::kTree, 0, "tree", false},
    {OptionId::kEncrypt, 'e', "encrypt", false},
    {OptionId::kKey, 0, "key", true},
    {OptionId::kProcesses, 'p', "processes", true},
    {OptionId::kYes, 'y', "yes", false},
    {OptionId::kForce, 'f', "force", false},
    {OptionId::kQuiet, 'q', "quiet", false},
    {OptionId::kVerbose, 'v', "verbose", false},
    {OptionId::kFast, 0, "fast", false},
    {OptionId::kBest, 0, "best", false},
    {OptionId::kHelp, 'h', "help", false},
    {OptionId::kVersion, 'V', "version", false},
}};

// The letter test keeps long-only entries, whose letter is 0, from matching a 0 byte in an
// argument.
const OptionEntry* FindLetter(char letter) {
  for (const OptionEntry& option : kOptions)
    if (option.letter != 0 && option.letter == letter) return &option;
  return nullptr;
}

// Only exact names match; "--des" is unknown, and so is "--=x", whose name is empty.
const OptionEntry* FindLongName(std::string_view name) {
  for (const OptionEntry& option : kOptions)
    if (option.long_name == name) return &option;
  return nullptr;
}

// The parse of one command line: the options so far and whether a command was given.
struct Parse {
  ConsoleOptions& options;
  std::string& error;
  // Set by the first command, so that a second command, as in "-l a.zip -x b.zip", is refused.
  bool have_command = false;

  // Always returns false, so callers can write `return parse.Fail(...)`.
  bool Fail(std::string text) {
    error = std::move(text);
    return false;
  }

  bool Command(ConsoleCommand command, const std::string& shown) {
    if (have_command) return Fail("one command at a time: " + shown + " after another");
    have_command = true;
    options.command = command;
    return true;
  }

  // Applies one option (`shown` as the user typed it) with its value, if it takes one.
  bool Apply(const OptionEntry& option, const std::string& shown, const std::string& value) {
    ConsoleOptions& o = options;
    switch (option.id) {
      case OptionId::kList:
      case OptionId::kExtract:
      case OptionId::kAdd:
      case OptionId::kDelete:
        if (!Command(option.id == OptionId::kList      ? ConsoleCommand::kList
                     : option.id == OptionId::kExtract ? ConsoleCommand::kExtract
                     : option.id == OptionId::kAdd     ? ConsoleCommand::kAdd
                                                     : ConsoleCommand::kDelete,
                     shown))
          return false;
        // For these four commands the option's value is the archive path.
        o.archive = value;
        return true;
      case OptionId::kSplit:
        if (!Command(ConsoleCommand::kSplit, shown)) return false;
        // The size stays text here and is checked by the split command, which returns 2 for a size
        // that does not count.
        o.split_size = value;
        return true;
      case OptionId::kTest: return Command(ConsoleCommand::kTest, shown);
      case OptionId::kStdout: o.to_stdout = true; return true;
      // -z gives 1 and -d gives -1; the later of the two wins.
      case OptionId::kCompress: o.method_choice = 1; return true;
      case OptionId::kDecompress: o.method_choice = -1; return true;
      case OptionId::kKeep:
        // -k clears delete_input, but a later --delete-input sets it again: "-k --delete-input"
        // ends with both true.
        o.keep = true;
        o.delete_input = false;
        return true;
      case OptionId::kDeleteInput: o.delete_input = true; return true;
      case OptionId::kDest:
        if (value.empty()) return Fail("option " + shown + ": the destination directory is empty");
        o.destination = value;
        return true;
      case OptionId::kTree: o.tree = true; return true;
      case OptionId::kEncrypt: o.encrypt = true; return true;
      case OptionId::kKey:
        if (value.empty())
          return Fail("option " + shown + ": the key is empty: a key needs at least one character");
        // Only a key that is too long is refused here; an empty key was rejected just above.
        if (common::CheckKey(value) == common::KeyProblem::kTooLong)
          return Fail("option " + shown +
                      ": the key is too long: a key holds at most 29 characters (29 bytes)");
        o.key = value;
        return true;
      case OptionId::kProcesses:
        // Assigned before the check, so a failed parse leaves processes empty.
        o.processes = ParseProcessCount(value);
        if (!o.processes)
          return Fail("option " + shown + ": the number of processes must be a whole number from 1 to " +
                      std::to_string(kMostProcesses) + ", not '" + value + "'");
        return true;
      case OptionId::kYes: o.assume_yes = true; return true;
      case OptionId::kForce: o.force = true; return true;
      // The later of -q and -v decides the verbosity.
      case OptionId::kQuiet: o.verbosity = -1; return true;
      case OptionId::kVerbose: o.verbosity = 1; return true;
      // --fast and --best set the same levels as -1 and -9; the last level given wins.
      case OptionId::kFast: o.level = 1; return true;
      case OptionId::kBest: o.level = 9; return true;
      case OptionId::kHelp: o.help = true; return true;
      case OptionId::kVersion: o.version = true; return true;
    }
    return true;
  }
};

// The operands each command needs, checked once the whole line is read.
bool CheckOperands(const ConsoleOptions& options, std::string& error) {
  const std::size_t count = options.paths.size();
  // -c with -C is refused whatever the command.
  if (options.to_stdout && options.destination) {
    error = "-c writes to standard output: -C DIR has no use with it";
    return false;
  }
  switch (options.command) {
    case ConsoleCommand::kTreat:
    case ConsoleCommand::kTest:
      return true;  // none: standard input
    case ConsoleCommand::kList:
      if (count == 0) return true;
      // front() exists here, since count is at least 1.
      error = "-l lists one archive; extra operand " + options.paths.front();
      return false;
    case ConsoleCommand::kExtract:
      // Extraction takes any number of member names, none included.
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
  // Parse holds references, so options and the error text land directly in the caller's objects,
  // also on failure.
  Parse parse{options, error};
  bool only_paths = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // The value of an option that takes one: joined to it, or the next argument.
    const auto value_of = [&](const std::string& shown, std::optional<std::string> joined,
                              std::string& value) {
      // A value joined to its option counts even when empty: "--key=" reaches Apply with "" and is
      // refused there. Otherwise the next argument is consumed by advancing i, so it is never read
      // as a path or an option.
      if (joined) {
        value = *joined;
        return true;
      }
      if (i + 1 >= args.size()) return parse.Fail("option " + shown + " needs a value");
      value = args[++i];
      return true;
    };
    // A lone "-" and any one-character argument are paths, and so is every argument after "--",
    // such as "-x".
    if (only_paths || arg.size() < 2 || arg[0] != '-') {
      options.paths.push_back(arg);
    } else if (arg == "--") {
      only_paths = true;
    } else if (arg[1] == '-') {
      const std::size_t equals = arg.find('=');
      // "--dest=out" gives shown "--dest", the name "dest" and the joined value "out".
      const std::string shown = arg.substr(0, equals);
      const OptionEntry* option = FindLongName(std::string_view(shown).substr(2));
      if (option == nullptr) return parse.Fail("unknown option " + shown);
      std::optional<std::string> joined;
      if (equals != std::string::npos) joined = arg.substr(equals + 1);
      std::string value;
      // "--keep=1" is refused, since kKeep takes no value.
      if (!option->takes_value && joined) return parse.Fail("option " + shown + " takes no value");
      if (option->takes_value && !value_of(shown, joined, value)) return false;
      if (!parse.Apply(*option, shown, value)) return false;
    } else {
      // A group of letters: each an option, the one that takes a value last (what follows
      // it in the group is its value).
      for (std::size_t j = 1; j < arg.size(); ++j) {
        const char letter = arg[j];
        const std::string shown = std::string("-") + letter;
        // Digits in a group set the level: "-9k" gives level 9 and keep.
        if (letter >= '1' && letter <= '9') {
          options.level = letter - '0';
          continue;
        }
        const OptionEntry* option = FindLetter(letter);
        if (option == nullptr) return parse.Fail("unknown option " + shown);
        std::string value;
        if (option->takes_value) {
          std::optional<std::string> joined;
          // The rest of the group is the value: "-xa.zip" extracts "a.zip", and in "-kC out" the C
          // takes "out" from the next argument.
          if (j + 1 < arg.size()) joined = arg.substr(j + 1);
          if (!value_of(shown, joined, value)) return false;
          if (!parse.Apply(*option, shown, value)) return false;
          // The rest of the group was used as the value, so no letters are left to read.
          break;
        }
        if (!parse.Apply(*option, shown, value)) return false;
      }
    }
  }
  // Checked before the help and version test, so "--tree -h" without -C still fails.
  if (options.tree && !options.destination) {
    error = "--tree needs a destination (-C DIR)";
    return false;
  }
  return options.help || options.version || CheckOperands(options, error);
}

// Options not given leave their settings as configured, except method_choice, use_destination and
// always_ask_key, which are always set.
void ApplyConsoleOptions(const ConsoleOptions& options, common::Settings& settings) {
  if (options.level) settings.taux_compression = *options.level;
  settings.method_choice = options.method_choice;
  // -k or -c turns off deletion of the input; without either, the configured value stays.
  if (options.keep || options.to_stdout) settings.destroy = 0;
  if (options.force) settings.force = 1;
  if (options.destination) {
    settings.destination = *options.destination;
    settings.use_destination = 1;
    settings.use_arbo = options.tree ? 1 : 0;
  } else {
    // Without -C the configured destination goes unused, and use_arbo keeps its value.
    settings.use_destination = 0;
  }
  if (options.encrypt) settings.encipher = 1;
  if (options.key) common::SetKeyText(settings, *options.key);
  // Without --key the key to encipher with is asked, never taken from the start value.
  settings.always_ask_key = !options.key;
  // Replaces the configured thread count only when -p was given.
  if (options.processes) settings.threads = *options.processes;
}

}  // namespace shell
