// Paths on a started program's command line: each stays one word whatever blanks or quotes
// it holds, and our own program reads a quoted path back as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/command_line.h"
#include "platform/host.h"
#include "shell/startup.h"

namespace {

const char* const kPaths[] = {
    "C:\\Users\\Jane Doe\\AppData\\Local\\Temp\\notes.txt",
    "C:\\Program Files\\Brivana\\brivana.exe",
    "plain.txt",
    "  two  blanks  around  ",
};

TEST(CommandLine, WindowsQuotesAreStrippedByOurOwnProgram) {
  for (const char* path : kPaths) {
    const std::string quoted = command_line::QuotedForWindows(path);
    EXPECT_EQ(quoted, std::string("\"") + path + "\"");
    EXPECT_EQ(shell::CommandLinePath(quoted), path) << quoted;
  }
}

TEST(CommandLine, ShellQuotesCloseAroundEveryQuote) {
  struct Case {
    const char* path;
    const char* quoted;
  };
  for (const Case& c :
       {Case{"/tmp/my files/a.txt", "'/tmp/my files/a.txt'"}, Case{"it's", "'it'\\''s'"},
        Case{"a;touch pwned;$(b)", "'a;touch pwned;$(b)'"}, Case{"", "''"}}) {
    EXPECT_EQ(command_line::QuotedForShell(c.path), c.quoted);
  }
}

TEST(CommandLine, TheHostQuotesProgramAndFile) {
  const std::string program = "C:\\Program Files\\viewer.exe";
  const std::string file = "C:\\my temp\\it's.txt";
#ifdef _WIN32
  EXPECT_EQ(host::CommandLineArgument(file), "\"C:\\my temp\\it's.txt\"");
  EXPECT_EQ(host::ProgramCommandLine(program, file),
            "\"C:\\Program Files\\viewer.exe\" \"C:\\my temp\\it's.txt\"");
#else
  EXPECT_EQ(host::CommandLineArgument(file), "'C:\\my temp\\it'\\''s.txt'");
  EXPECT_EQ(host::ProgramCommandLine(program, file),
            "'C:\\Program Files\\viewer.exe' 'C:\\my temp\\it'\\''s.txt'");
#endif
}

#ifndef _WIN32
// The shell itself reads each quoted path back as one word, unchanged.
TEST(CommandLine, TheShellReadsTheWordsBack) {
  for (const char* path : {"/tmp/my files/a.txt", "it's", "a;touch pwned;$(b) `c`", "x\\ny"}) {
    const std::string command = "printf '%s|' " + command_line::QuotedForShell(path);
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    for (int c; (c = std::fgetc(pipe)) != EOF;) out += static_cast<char>(c);
    pclose(pipe);
    EXPECT_EQ(out, std::string(path) + "|");
  }
}
#endif

}  // namespace
