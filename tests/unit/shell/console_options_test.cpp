/*
 * Tests the console front end in two steps. ParseConsoleOptions turns argument words into a
 * ConsoleOptions, or refuses them with a one-line error. ApplyConsoleOptions then lays the parsed
 * options over Settings already read from the configuration, and options not given leave their
 * settings alone. The cases cover commands with their archive argument, options mixed in among
 * paths, "--" ending the options, grouped short options with joined values, and the limit on key
 * length.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "shell/console_options.h"
#include "common/settings.h"

namespace {

TEST(ConsoleOptions, EveryOptionOverridesItsSetting) {
  shell::ConsoleOptions options;
  std::string error;
  ASSERT_TRUE(
      shell::ParseConsoleOptions({"-9", "-d", "-k", "-C", "out", "--tree", "-e", "--key", "my key",
                                  "-y", "--processes", "3", "a.txt", "--", "-b.txt"},
                                 options, error))
      << error;
  // Everything after "--" is a path even when it starts with '-'; words before it that are not
  // options are paths too.
  EXPECT_EQ(options.paths, (std::vector<std::string>{"a.txt", "-b.txt"}));
  common::Settings settings = common::StartSettings();
  shell::ApplyConsoleOptions(options, settings);
  EXPECT_EQ(settings.taux_compression, 9);
  // -d gives method_choice -1; --compress gives 1 in the next test, and no choice leaves 0.
  EXPECT_EQ(settings.method_choice, -1);
  EXPECT_EQ(settings.destroy, 0);
  EXPECT_EQ(settings.destination, "out");
  EXPECT_EQ(settings.use_destination, 1);
  EXPECT_EQ(settings.use_arbo, 1);
  EXPECT_EQ(settings.encipher, 1);
  EXPECT_EQ(settings.key_text, "my key");
  EXPECT_FALSE(settings.always_ask_key);  // --key is the key: nothing to ask
  EXPECT_EQ(settings.threads, 3);
  EXPECT_TRUE(options.assume_yes);
}

TEST(ConsoleOptions, DefaultsKeepTheConfiguration) {
  shell::ConsoleOptions options;
  std::string error;
  ASSERT_TRUE(shell::ParseConsoleOptions({"--compress", "x"}, options, error));
  common::Settings settings = common::StartSettings();
  // A value set before Apply plays the part of one read from the file; no level is given, so it
  // stays 4.
  settings.taux_compression = 4;  // as read from the configuration
  shell::ApplyConsoleOptions(options, settings);
  EXPECT_EQ(settings.taux_compression, 4);
  EXPECT_EQ(settings.method_choice, 1);
  EXPECT_EQ(settings.destroy, 1);
  EXPECT_EQ(settings.use_destination, 0);
  EXPECT_EQ(settings.encipher, 0);
  EXPECT_EQ(settings.key_text, common::kDefaultKey);
  EXPECT_TRUE(settings.always_ask_key);  // never the start value unasked
  EXPECT_EQ(settings.threads, 0);
}

TEST(ConsoleOptions, CommandsTakeTheirArgumentAndOptionsAnywhere) {
  struct Case {
    std::vector<std::string> args;
    shell::ConsoleCommand command;
    std::string archive;
    std::vector<std::string> paths;
  };
  using C = shell::ConsoleCommand;
  // -y may come before or after the command, members may have options between them, and paths may
  // come before --add. --delete-input is not the --delete command, so the command here is --split
  // with an empty archive.
  const std::vector<Case> cases = {
      {{"-y", "-x", "a.tar", "-C", "o"}, C::kExtract, "a.tar", {}},
      {{"-x", "a.tar", "-C", "o", "-y"}, C::kExtract, "a.tar", {}},
      {{"-x", "a.tar", "m1", "-k", "m2", "--", "-m3"}, C::kExtract, "a.tar", {"m1", "m2", "-m3"}},
      {{"-l", "a.zip", "-y"}, C::kList, "a.zip", {}},
      {{"a", "--add", "t.tar", "b"}, C::kAdd, "t.tar", {"a", "b"}},
      {{"--delete", "t.tar", "m1", "m2"}, C::kDelete, "t.tar", {"m1", "m2"}},
      {{"--delete-input", "f", "--split", "11"}, C::kSplit, "", {"f"}},
  };
  for (const auto& c : cases) {
    // Every case has at least two words, so c.args[1] exists.
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    shell::ConsoleOptions options;
    std::string error;
    ASSERT_TRUE(shell::ParseConsoleOptions(c.args, options, error)) << error;
    EXPECT_EQ(options.command, c.command);
    EXPECT_EQ(options.archive, c.archive);
    EXPECT_EQ(options.paths, c.paths);
    // assume_yes must be set exactly when "-y" appears as a word of its own.
    EXPECT_EQ(options.assume_yes, std::find(c.args.begin(), c.args.end(), "-y") != c.args.end());
  }
}

TEST(ConsoleOptions, MistakesAreRefused) {
  // These cover values that are missing or empty, process counts that are zero, negative, too
  // large or not a plain number, -l with no archive or with two, two commands at once, --add or
  // --delete without members, and --split without exactly one file.
  const std::vector<std::vector<std::string>> cases = {
      {"-C"},           {"--key"},         {"--key", "", "x"}, {"-C", "", "x"},
      {"--tree", "x"},  {"-0", "x"},       {"--bogus", "x"},   {"-p"},
      {"-p", "0", "x"}, {"-p", "2x", "x"}, {"-p", "-1", "x"},  {"-p", "12345", "x"},
      {"-l"},           {"-l", "a", "b"},  {"-x", "a", "-C"},  {"-l", "a", "-x", "b"},
      {"--add", "a"},   {"--delete", "a"}, {"--split", "11"},  {"--split", "11", "a", "b"}};
  for (const auto& args : cases) {
    shell::ConsoleOptions options;
    std::string error;
    EXPECT_FALSE(shell::ParseConsoleOptions(args, options, error)) << args[0];
    // No refusal may come without a message.
    EXPECT_FALSE(error.empty());
  }
}

TEST(ConsoleOptions, TheUnixOptionsGroupAndTakeJoinedValues) {
  struct Case {
    std::vector<std::string> args;
    int level;  // 0: none given
    int method_choice;
    bool to_stdout;
    int verbosity;
    int processes;  // 0: none given
    shell::ConsoleCommand command;
  };
  using C = shell::ConsoleCommand;
  // Short options group (-dc, -9kcv), and -p takes a joined value (-p2). Long options take "="
  // (--processes=3). --fast sets level 1 and --best sets 9; -q gives verbosity -1 and -v gives 1.
  // -t or --test selects kTest, and with no command the default is kTreat.
  const std::vector<Case> cases = {
      {{"-dc"}, 0, -1, true, 0, 0, C::kTreat},
      {{"-9kcv", "a"}, 9, 0, true, 1, 0, C::kTreat},
      {{"-zq", "-p2", "a"}, 0, 1, false, -1, 2, C::kTreat},
      {{"--stdout", "--processes=3", "--fast"}, 1, 0, true, 0, 3, C::kTreat},
      {{"--best", "--compress", "-"}, 9, 1, false, 0, 0, C::kTreat},
      {{"-tv", "a.gz", "b.zip"}, 0, 0, false, 1, 0, C::kTest},
      {{"--test", "-p", "2"}, 0, 0, false, 0, 2, C::kTest},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    shell::ConsoleOptions options;
    std::string error;
    ASSERT_TRUE(shell::ParseConsoleOptions(c.args, options, error)) << error;
    // level and processes are optional, so 0 stands for "not given".
    EXPECT_EQ(options.level.value_or(0), c.level);
    EXPECT_EQ(options.method_choice, c.method_choice);
    EXPECT_EQ(options.to_stdout, c.to_stdout);
    EXPECT_EQ(options.verbosity, c.verbosity);
    EXPECT_EQ(options.processes.value_or(0), c.processes);
    EXPECT_EQ(options.command, c.command);
  }
}

TEST(ConsoleOptions, StandardOutputAndForceKeepTheInputsAndReplace) {
  shell::ConsoleOptions options;
  std::string error;
  // -cf groups -c and -f, and a lone "-" is kept as a path, not read as an option.
  ASSERT_TRUE(shell::ParseConsoleOptions({"-cf", "-", "a"}, options, error)) << error;
  EXPECT_EQ(options.paths, (std::vector<std::string>{"-", "a"}));
  common::Settings settings = common::StartSettings();
  shell::ApplyConsoleOptions(options, settings);
  EXPECT_EQ(settings.destroy, 0);
  EXPECT_EQ(settings.force, 1);
  EXPECT_EQ(settings.method_choice, 0);  // -c no longer forces compression
}

// Inside a group the error names the letter at fault, as in -dQ naming -Q and -kp naming -p.
TEST(ConsoleOptions, AMistakeIsNamedInItsLine) {
  struct Case {
    std::vector<std::string> args;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"--bogus", "x"}, "unknown option --bogus"},
      {{"-dQ", "x"}, "unknown option -Q"},
      {{"-x"}, "option -x needs a value"},
      {{"x", "--dest"}, "option --dest needs a value"},
      {{"-kp"}, "option -p needs a value"},
      {{"--stdout=yes", "x"}, "option --stdout takes no value"},
      {{"-c", "-C", "d", "x"}, "-C DIR has no use"},
      {{"-t", "-l", "a"}, "one command at a time"},
  };
  for (const auto& c : cases) {
    shell::ConsoleOptions options;
    std::string error;
    EXPECT_FALSE(shell::ParseConsoleOptions(c.args, options, error)) << c.args[0];
    EXPECT_NE(error.find(c.named), std::string::npos) << error;
    // The message must fit on one line.
    EXPECT_EQ(error.find('\n'), std::string::npos) << error;
  }
}

TEST(ConsoleOptions, AKeyLongerThanTheCipherHoldsIsRefusedNamingTheLimit) {
  // The same 29-character limit holds here as in SetKeyText; one more character must be refused,
  // not cut, and the error must state the limit.
  const std::string fits(29, 'k');
  shell::ConsoleOptions options;
  std::string error;
  ASSERT_TRUE(shell::ParseConsoleOptions({"-e", "--key", fits, "x"}, options, error)) << error;
  EXPECT_EQ(options.key, fits);

  // The same first 29 characters: cut, it would restore what `fits` enciphered.
  shell::ConsoleOptions longer;
  EXPECT_FALSE(shell::ParseConsoleOptions({"-e", "--key", fits + "!", "x"}, longer, error));
  EXPECT_NE(error.find("at most 29 characters"), std::string::npos) << error;
}

}  // namespace
