// Where the plain reading of the rules would lose or endanger data, the driver and the
// engine do the safe thing.
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "engine/container.h"
#include "engine/crc32.h"
#include "folder_tree.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/interrupt.h"
#include "engine_treatment.h"
#include "treatment_env.h"
#include "treatment_output.h"

namespace {

using testing_support::LittleEndian32;
using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::ThreadedTreatmentTest;
using testing_support::WriteFile;

// 10 + 9 characters of "hello.txt" + 1 zero = 20, the offset where the fixture's compressed data
// begins.
constexpr std::size_t kFixtureDataOffset = 20;  // 10 header bytes + "hello.txt" + zero

class SoundBehaviour : public ThreadedTreatmentTest {
 protected:
  // "hello, world\n" compressed, with `name` stored in place of "hello.txt".
  std::string WithStoredName(const std::string& name) {
    const std::string original =
        ReadFile(testing_support::FixturePath("gzip/gz_small_fixed_huffman.gz"));
    // The fixture's first 10 bytes, then name and its zero, then the fixture from byte 20 on, so
    // only the stored name changes.
    return original.substr(0, 10) + name + std::string(1, '\0') +
           original.substr(kFixtureDataOffset);
  }
};

// Whatever path a stored name carries, only its last component is used, so the output lands beside
// the input. A name that leaves nothing usable falls back to the input's own name. On Windows,
// reserved device names and forbidden characters are altered.
TEST_P(SoundBehaviour, StoredNameUsesOnlyItsLastComponent) {
  struct Case {
    const char* stored;
    const char* expected;  // on Linux
    const char* on_windows;
  };
  const Case cases[] = {
      {"../../evil.txt", "evil.txt", "evil.txt"},
      {"/etc/passwd", "passwd", "passwd"},
      {"C:\\Windows\\evil.txt", "evil.txt", "evil.txt"},
      {"dir/sub/name.txt", "name.txt", "name.txt"},
      {"..", "packed", "packed"},  // nothing usable: the name derived from the input
      {".", "packed", "packed"},
      {"", "packed", "packed"},
      {"NUL", "NUL", "_NUL"},
      {"con.txt", "con.txt", "_con.txt"},
      {"a*b?.txt", "a*b?.txt", "a_b_.txt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    // SetUp runs per case and the folder is emptied and removed at the end, so each listing of
    // dir.path() sees only this case's files.
    SetUp();
    const std::string sub = dir.File("in");
    files::MakeDirectory(sub);
    const std::string packed = sub + host::PathSeparator() + "packed.gz";
    WriteFile(packed, WithStoredName(c.stored));
    Run(packed, treatment::kModeRestore);
#ifdef _WIN32
    const std::string expected = sub + host::PathSeparator() + c.on_windows;
#else
    const std::string expected = sub + host::PathSeparator() + c.expected;
#endif
    EXPECT_EQ(outcome.output_name, expected);
    EXPECT_EQ(ReadFile(expected), "hello, world\n");
    std::vector<std::string> names;
    files::ListDirectory(dir.path(), names);
    // Only the input's folder is in the test folder: nothing was written above or beside it.
    EXPECT_EQ(names, std::vector<std::string>{"in"});  // nothing beside the input's folder
    files::Remove(expected);
    files::Remove(packed);
    files::Remove(sub);
#ifdef _WIN32
    ::_rmdir(sub.c_str());
#else
    ::rmdir(sub.c_str());
#endif
  }
}

TEST_P(SoundBehaviour, OldWindowsKeepsOnlyTheLastDotOfAStoredName) {
  for (bool old_windows : {false, true}) {
    SetUp();
    // With old_windows every dot but the last becomes an underscore, "a.b.c" giving "a_b.c";
    // without it the name is kept.
    settings.old_windows = old_windows;
    const std::string packed = dir.File("packed.gz");
    WriteFile(packed, WithStoredName("a.b.c"));
    Run(packed, treatment::kModeRestore);
    const std::string expected = dir.File(old_windows ? "a_b.c" : "a.b.c");
    EXPECT_EQ(ReadFile(expected), "hello, world\n");
    files::Remove(expected);
  }
}

TEST_P(SoundBehaviour, InputDeletedOnlyAfterAGoodOutput) {
  // The input is deleted only after its output is written, so compress and then restore, each with
  // destroy, leave just one of the two files each time.
  settings.destroy = 1;
  const std::string input = dir.File("a.txt");
  WriteFile(input, TextBytes(5000));
  Run(input, treatment::kModeCompress);
  EXPECT_FALSE(files::Exists(input));
  EXPECT_TRUE(files::Exists(input + ".bvz"));

  SetUp();
  settings.destroy = 1;
  Run(input + ".bvz", treatment::kModeRestore);
  EXPECT_EQ(ReadFile(input), TextBytes(5000));
  EXPECT_FALSE(files::Exists(input + ".bvz"));

  // A warning about the file (bytes after the member) keeps its input.
  SetUp();
  settings.destroy = 1;
  const std::string tail = CopyFixture("gzip/gz_trailing_garbage.gz", "tail.gz");
  Run(tail, treatment::kModeRestore);
  EXPECT_EQ(ReadFile(dir.File("hello.txt")), "hello, world\n");
  EXPECT_TRUE(files::Exists(tail));
}

TEST_P(SoundBehaviour, InterruptWhileCompressingRemovesTheOutputAndKeepsTheInput) {
  settings.destroy = 1;
  const std::string input = dir.File("big.bin");
  WriteFile(input, RandomBytes(200000));
  // Every progress report raises SIGINT, so the compression stops at its first report. The partial
  // output is removed, the input is kept despite destroy, and no box is shown.
  script().on_progress = [](int) { std::raise(SIGINT); };
  Run(input, treatment::kModeCompress);
  EXPECT_TRUE(files::Exists(input));
  EXPECT_FALSE(files::Exists(input + ".bvz"));
  EXPECT_TRUE(outcome.totals.any_error);
  EXPECT_EQ(interrupt::Received(), SIGINT);
  EXPECT_TRUE(script().boxes.empty());
}

TEST_P(SoundBehaviour, InterruptWhileRestoringRemovesTheOutput) {
  const std::string input = dir.File("big.bin");
  WriteFile(input, RandomBytes(100000));
  Run(input, treatment::kModeCompress);
  files::Remove(input);
  SetUp();
  // The second buffer of compressed input is read once the output exists.
  script().on_progress = [](int) {
    // SIGINT is raised on the second progress report, after the output exists. That output is then
    // removed and the compressed input kept.
    if (scripted::Current().progress.size() == 2) std::raise(SIGINT);
  };
  Run(input + ".bvz", treatment::kModeRestore);
  EXPECT_GE(script().progress.size(), 2u);
  EXPECT_TRUE(files::Exists(input + ".bvz"));
  EXPECT_FALSE(files::Exists(input));
  EXPECT_TRUE(script().boxes.empty());
}

TEST_P(SoundBehaviour, MemberStartingRightAtABufferBoundaryIsRestored) {
  // A first member of exactly 32768 bytes (one stored block), then a second member.
  const std::string first = RandomBytes(32745);
  // The block header byte, then the length in two bytes low first, then the ones' complement of
  // the length in the same way.
  std::string stored = "\x01";
  stored += static_cast<char>(first.size() & 0xFF);
  stored += static_cast<char>(first.size() >> 8);
  stored += static_cast<char>(~first.size() & 0xFF);
  stored += static_cast<char>((~first.size() >> 8) & 0xFF);
  // 10 header bytes + 5 block bytes + 32745 data + 4 CRC + 4 size = 32768, so the second member
  // begins exactly at that offset.
  const std::string member = std::string("\x1F\x8B\x08\x00\x00\x00\x00\x00\x00\x03", 10) + stored +
                             first + LittleEndian32(engine::Crc32(0, first.data(), first.size())) +
                             LittleEndian32(static_cast<std::uint32_t>(first.size()));
  ASSERT_EQ(member.size(), 32768u);
  const std::string hello =
      ReadFile(testing_support::FixturePath("gzip/gz_small_fixed_huffman.gz"));
  const std::string packed = dir.File("two.gz");
  WriteFile(packed, member + hello);
  Run(packed, treatment::kModeRestore);
  // The output "two" is derived from "two.gz" and holds both members' data. The statistics line
  // counts every input byte and 32745 + 13 output bytes, 13 being the length of "hello, world\n".
  EXPECT_TRUE(ReadFile(dir.File("two")) == first + "hello, world\n");
  EXPECT_EQ(script().log[2],
            treatment::StatisticsLine(member.size() + hello.size(), first.size() + 13));
}

#ifndef _WIN32
TEST_P(SoundBehaviour, ReadErrorWhileCompressingFailsTheFile) {
  // Reading a directory fails: the compressor must not take it for the end of the input.
  const std::string output = dir.File("out.bvz");
  // The engine's Treatment is reset and driven directly, with a directory opened as its input and
  // the output opened by hand, so CompressMember meets a read error at once.
  testing_support::ResetEngineTreatment();
  treatment::Treatment& t = testing_support::EngineTreatment();
  t.state.input_name.Set(dir.path());
  t.state.output_name.Set(output);
  const int input_fd = files::OpenRead(dir.path());
  ASSERT_GE(input_fd, 0);
  t.input.fd = input_fd;
  testing_support::OpenTreatmentOutput(output);
  // CompressMember returns 1 and sets abort_state to kAbortError. The test folder is then empty,
  // so no output is left, and one box names the failed path.
  EXPECT_EQ(t.CompressMember(6, 0), 1);
  files::Close(input_fd);
  testing_support::CloseTreatmentOutput();
  EXPECT_EQ(t.state.abort_state, treatment::kAbortError);
  EXPECT_TRUE(testing_support::ListTree(dir.path()).empty());
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].text, dir.path() + "\n\nRead error on this file, abort !");
}
#endif

// Each test runs on 1 and on 2 threads.
INSTANTIATE_TEST_SUITE_P(Threads, SoundBehaviour, ::testing::Values(1, 2));

}  // namespace
