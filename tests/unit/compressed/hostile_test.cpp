// Damaged, truncated and hostile xz, lzma, bzip2 and zstd files: the damaged gzip file's
// message, the offer to keep what was restored, the input kept whatever the settings say,
// and no stream that asks for more memory than the limit. Below the treatment, the engine's
// statuses: a failed read stays a failed read, a full disk stops the stream.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/container.h"
#include "engine/library_stream.h"
#include "engine/memory_io.h"
#include "inputs.h"
#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

namespace {

using engine::Status;
using testing_support::ReadFile;
using testing_support::ThreadedTreatmentTest;
using testing_support::WriteFile;

constexpr const char* kCorruptCaption = "ERROR when decompress";
constexpr const char* kRecoveryCaption = "decompression ERROR ";

class Hostile : public ThreadedTreatmentTest {
 protected:
  // Drops `bytes` named `name`, with destroy on (never honoured after an error).
  void Drop(const std::string& name, const std::string& bytes) {
    input = dir.File(name);
    WriteFile(input, bytes);
    output = input.substr(0, input.rfind('.'));
    settings.destroy = 1;
    DispatchAlone(input);
  }
  std::string RecoveryQuestion() const {
    return " Error when decompressing the file : \n" + input +
           "\n is corrupted .\n Do you want to try to recover it :\n" + output +
           "\n\n ATTENTION !! This file is thirsty \n if it's an executable it will be \n out of "
           "order ! \n";
  }
  std::string CorruptText() const {
    return "Brivana alert message :\n compressed data not valid I \nImpossible to decompress "
           "\n\nERRORS in the file : \n" +
           input;
  }
  std::string MemoryLimitText() const {
    return "Brivana alert message :\nThis file needs more than 256 MiB of memory to be "
           "restored:\nrefused.\n\nIn the file : \n" +
           input;
  }
  // The boxes' captions, in order.
  std::vector<std::string> Captions() {
    std::vector<std::string> captions;
    for (const scripted::Box& box : script().boxes) captions.push_back(box.caption);
    return captions;
  }
  // The line after "UNZIP:", which tells what became of the output.
  std::string Outcome() { return script().log.size() > 1 ? script().log[1] : ""; }

  std::string input;
  std::string output;
};

// A file cut in the middle: the recovery question alone, as for a gzip file cut short. Yes
// keeps the bytes restored so far, No removes them; the input stays either way.
TEST_P(Hostile, TruncatedFilesOfferTheirPartOnly) {
  struct Case {
    const char* file;
    int answer;
  };
  const Case cases[] = {
      {"xz_default.xz", host::kAnswerYes},     {"lzma_default.lzma", host::kAnswerNo},
      {"bzip2_random.bz2", host::kAnswerYes},  {"bzip2_pbzip2.bz2", host::kAnswerNo},
      {"zstd_random.zst", host::kAnswerYes},   {"xz_multi.xz", host::kAnswerNo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    REQUIRE_INPUT(whole, c.file);
    const std::string name(c.file);
    const std::string expected =
        compressed_inputs::Read(name.substr(0, name.find('.')) + ".expected");
    SetUp();
    script().box_answers.push_back(c.answer);
    Drop(c.file, whole.substr(0, whole.size() * 2 / 3));
    ASSERT_EQ(script().boxes.size(), 1u);
    EXPECT_EQ(script().boxes[0].caption, kRecoveryCaption);
    EXPECT_EQ(script().boxes[0].text, RecoveryQuestion());
    EXPECT_TRUE(files::Exists(input));
    if (c.answer == host::kAnswerYes) {
      EXPECT_EQ(Outcome(), "thirsty compressed file partly recovered ");
      ASSERT_TRUE(files::Exists(output));
      const std::string part = ReadFile(output);
      EXPECT_LT(part.size(), expected.size());
      EXPECT_TRUE(expected.compare(0, part.size(), part) == 0) << "the part is what it restores to";
    } else {
      EXPECT_EQ(Outcome(), "thirsty compressed file  not recovered");
      EXPECT_FALSE(files::Exists(output));
    }
  }
}

// The xz stream's SHA-256 check: its first byte, found from the stream's end (footer of 12
// bytes whose backward size gives the index's).
std::size_t XzCheckStart(const std::string& xz, std::size_t check_size) {
  const std::size_t footer = xz.size() - 12;
  std::uint32_t backward = 0;
  for (int i = 0; i < 4; ++i)
    backward |= std::uint32_t{static_cast<unsigned char>(xz[footer + 4 + i])} << (8 * i);
  return footer - (backward + 1) * 4 - check_size;
}

// Damaged data, or a check that fails: the damaged gzip file's box, then the recovery
// question.
TEST_P(Hostile, DamagedFilesTellTheDamageAndOfferWhatWasRestored) {
  struct Case {
    const char* file;
    const char* damage;
  };
  const Case cases[] = {
      {"xz_default.xz", "middle"},   {"xz_sha256.xz", "check"},
      {"bzip2_default.bz2", "middle"}, {"zstd_default.zst", "middle"},
      {"zstd_default.zst", "checksum"}, {"tar_xz.tar.xz", "middle"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + ", damaged at its " + c.damage);
    REQUIRE_INPUT(bytes, c.file);
    SetUp();
    std::string damaged = bytes;
    const std::string damage(c.damage);
    const std::size_t at = damage == "check"      ? XzCheckStart(bytes, 32)
                           : damage == "checksum" ? bytes.size() - 1
                                                  : bytes.size() / 2;
    damaged[at] = static_cast<char>(damaged[at] ^ 0x55);
    script().box_answers.push_back(host::kAnswerNo);
    Drop(c.file, damaged);
    EXPECT_EQ(Captions(), (std::vector<std::string>{kCorruptCaption, kRecoveryCaption}));
    if (script().boxes.size() == 2) {
      EXPECT_EQ(script().boxes[0].text, CorruptText());
      EXPECT_EQ(script().boxes[1].text, RecoveryQuestion());
    }
    EXPECT_EQ(Outcome(), "thirsty compressed file  not recovered");
    EXPECT_FALSE(files::Exists(output));
    EXPECT_TRUE(files::Exists(input));
    EXPECT_TRUE(outcome.totals.any_error);
  }
}

TEST_P(Hostile, RecoveredDamageKeepsTheBytesBeforeIt) {
  REQUIRE_INPUT(bytes, "zstd_frames.zst");
  const std::string expected = compressed_inputs::Read("zstd_frames.expected");
  const std::string text = compressed_inputs::Read("text");
  std::string damaged = bytes;
  damaged[damaged.size() - 100] = static_cast<char>(damaged[damaged.size() - 100] ^ 0x55);
  script().box_answers.push_back(host::kAnswerYes);
  Drop("zstd_frames.zst", damaged);
  EXPECT_EQ(Captions(), (std::vector<std::string>{kCorruptCaption, kRecoveryCaption}));
  EXPECT_EQ(Outcome(), "thirsty compressed file partly recovered ");
  // The first frame (the text) is whole; the second failed.
  const std::string part = ReadFile(output);
  EXPECT_GE(part.size(), text.size());
  EXPECT_LT(part.size(), expected.size());
  EXPECT_TRUE(expected.compare(0, part.size(), part) == 0);
  EXPECT_TRUE(files::Exists(input));
}

// Streams that ask for more memory than the limit are refused before anything is reserved:
// the limit's box, then the recovery question.
TEST_P(Hostile, MoreMemoryThanTheLimitIsRefused) {
  const std::string text = "a window declared far larger than this text";
  struct Case {
    const char* name;
    std::string bytes;
  };
  std::vector<Case> cases = {
      {"window_2gib.zst", compressed_inputs::ZstdFrameWithWindow(31, text)},
      {"window_256mib.zst", compressed_inputs::ZstdFrameWithWindow(28, text)},
  };
  const std::string xz = compressed_inputs::Read("xz_default.xz");
  if (!xz.empty())
    cases.push_back({"dictionary_4gib.xz", compressed_inputs::WithHugeXzDictionary(xz)});
  const std::string lzma = compressed_inputs::Read("lzma_default.lzma");
  if (!lzma.empty())
    cases.push_back({"dictionary_4gib.lzma", compressed_inputs::WithHugeLzmaDictionary(lzma)});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    SetUp();
    script().box_answers.push_back(host::kAnswerNo);
    Drop(c.name, c.bytes);
    EXPECT_EQ(Captions(), (std::vector<std::string>{"Brivana error", kRecoveryCaption}));
    if (script().boxes.size() == 2) {
      EXPECT_EQ(script().boxes[0].text, MemoryLimitText());
      EXPECT_EQ(script().boxes[0].style, host::kBoxOk | host::kBoxIconWarning);
    }
    EXPECT_FALSE(files::Exists(output));
    EXPECT_TRUE(files::Exists(input));
  }
  if (xz.empty() || lzma.empty()) GTEST_SKIP() << "xz was not there to make its streams";
}

// The largest window allowed, as zstd --long writes it, is taken.
TEST_P(Hostile, TheLongWindowIsTaken) {
  const std::string text = "a frame with a window of 128 MiB";
  Drop("window_128mib.zst", compressed_inputs::ZstdFrameWithWindow(27, text));
  EXPECT_TRUE(script().boxes.empty());
  EXPECT_EQ(ReadFile(output), text);
}

// After good members, bytes that are no member of the same format are left: the gzip
// family's line, a restored file, and the input kept.
TEST_P(Hostile, WhatFollowsTheLastMemberIsLeft) {
  REQUIRE_INPUT(bzip2, "bzip2_default.bz2");
  REQUIRE_INPUT(xz, "xz_default.xz");
  const std::string text = compressed_inputs::Read("text");
  const std::string gzip_member = std::string("\x1F\x8B\x08\x00\0\0\0\0\0\x03", 10) +
                                  std::string("\x03\x00", 2) + std::string(8, '\0');
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"garbage.bz2", bzip2 + "garbage after the stream"},
      {"gzip_after.xz", xz + gzip_member},
      {"bzip2_after.xz", xz + bzip2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Drop(c.name, c.bytes);
    EXPECT_TRUE(script().boxes.empty());
    EXPECT_EQ(ReadFile(output), text);
    ASSERT_GE(script().log.size(), 2u);
    EXPECT_EQ(script().log[1], " decompression ok , ignore error  !");
    EXPECT_TRUE(files::Exists(input));
  }
}

INSTANTIATE_TEST_SUITE_P(Threads, Hostile, ::testing::Values(1, 2));

// Below the treatment: the reader and the decoders on a context of their own.
class RecordedEvents : public engine::Events {
 public:
  void Report(engine::IoContext&, Status status) override { reports.push_back(status); }
  std::optional<std::string> AskKey() override { return std::nullopt; }
  void StoredName(const std::string&) override {}
  std::vector<Status> reports;
};

// Gives the first `good` bytes, then fails.
class FailingSource : public engine::Source {
 public:
  FailingSource(const std::string& bytes, std::size_t good) : bytes_(bytes), good_(good) {}
  long Read(std::uint8_t* to, std::size_t max) override {
    if (at_ >= good_) return -1;
    const std::size_t n = std::min(max, good_ - at_);
    std::copy_n(bytes_.data() + at_, n, to);
    at_ += n;
    return static_cast<long>(n);
  }

 private:
  const std::string& bytes_;
  std::size_t good_;
  std::size_t at_ = 0;
};

struct EngineRun {
  Status status = Status::kDone;
  std::vector<Status> reports;
  std::string output;
};

EngineRun RestoreAlone(engine::Source& source, std::size_t room, bool lzma) {
  EngineRun run;
  RecordedEvents events;
  engine::MemorySink sink(room);
  engine::IoContext io;
  io.source = &source;
  io.sink = &sink;
  io.events = &events;
  engine::GzipReader reader(io);
  reader.AcceptLzmaAlone(lzma);
  do {
    run.status = reader.ReadHeader();
    if (run.status == Status::kDone) run.status = reader.RestoreMember();
  } while (run.status == Status::kDone && reader.MoreInput());
  run.reports = events.reports;
  run.output = sink.bytes;
  return run;
}

// Each larger than the context's input buffer, so that a read fails after the decoder began.
const char* const kEngineInputs[] = {"xz_random.xz", "lzma_random.lzma", "bzip2_random.bz2",
                                     "zstd_random.zst"};

TEST(LibraryDecoders, AFailedReadStaysAFailedRead) {
  for (const char* file : kEngineInputs) {
    SCOPED_TRACE(file);
    REQUIRE_INPUT(bytes, file);
    FailingSource source(bytes, bytes.size() / 2);
    const EngineRun run =
        RestoreAlone(source, std::string::npos, std::string(file).ends_with(".lzma"));
    EXPECT_EQ(run.status, Status::kReadFailed);
    EXPECT_EQ(run.reports, std::vector<Status>{Status::kReadFailed});
  }
}

TEST(LibraryDecoders, AFullDiskStopsTheStream) {
  for (const char* file : kEngineInputs) {
    SCOPED_TRACE(file);
    REQUIRE_INPUT(bytes, file);
    engine::MemorySource source(bytes);
    const EngineRun run = RestoreAlone(source, 1000, std::string(file).ends_with(".lzma"));
    EXPECT_EQ(run.status, Status::kWriteFailed);
    EXPECT_EQ(run.reports, std::vector<Status>{Status::kWriteFailed});
    EXPECT_EQ(run.output.size(), 1000u);
  }
}

// Without its name, a file that starts like an lzma file is not taken for one.
TEST(LibraryDecoders, AnLzmaFileNeedsItsName) {
  REQUIRE_INPUT(bytes, "lzma_default.lzma");
  engine::MemorySource source(bytes);
  EXPECT_EQ(RestoreAlone(source, std::string::npos, false).status, Status::kNotOurFormat);
}

}  // namespace
