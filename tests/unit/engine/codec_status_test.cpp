// The engine as a library: contexts over memory, no treatment, no box. What a stream ends
// in is its status; what went wrong on the way reaches the caller's events.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/container.h"
#include "engine/crc32.h"
#include "engine/io.h"
#include "engine/memory_io.h"
#include "test_files.h"

namespace {

using engine::Status;

// Each status once in a row: every read past a cut input tells it again.
class RecordedEvents : public engine::Events {
 public:
  // Only a change of status is kept: kTruncated, kTruncated, kWriteFailed is recorded as
  // kTruncated, kWriteFailed.
  void Report(engine::IoContext&, Status status) override {
    if (reports.empty() || reports.back() != status) reports.push_back(status);
  }
  // Gives no key, so a stream that asks for one gets none.
  std::optional<std::string> AskKey() override { return std::nullopt; }
  void StoredName(const std::string& name) override { stored_name = name; }
  std::vector<Status> reports;
  std::string stored_name;
};

// A context of its own over `source` and `sink`.
struct Stream {
  // bytes is declared before source, so it is filled before source is built over it. io points
  // into this same object, so a Stream must stay where it was built; a copy's io would still point
  // at the original's members.
  Stream(const std::string& input, std::size_t room = std::string::npos)
      : bytes(input), source(bytes), sink(room) {
    io.source = &source;
    io.sink = &sink;
    io.events = &events;
  }
  std::string bytes;
  engine::MemorySource source;
  engine::MemorySink sink;
  RecordedEvents events;
  engine::IoContext io;
};

// Every compression here must end in kDone with no event reported, so a fault shows in this helper
// rather than at a later comparison.
std::string Compress(const std::string& data, int level, const std::string& name) {
  Stream s(data);
  engine::MemberSettings settings;
  settings.level = level;
  settings.stored_name = name;
  EXPECT_EQ(engine::GzipWriter(s.io).Write(settings), Status::kDone);
  EXPECT_TRUE(s.events.reports.empty());
  return s.sink.bytes;
}

struct Restored {
  // Both start at kDone, so a member that is never restored after a failed header reads kDone.
  Status header = Status::kDone;
  Status member = Status::kDone;
  std::vector<Status> reports;
  std::string bytes;
  std::string stored_name;
};

Restored Restore(const std::string& compressed) {
  Stream s(compressed);
  engine::GzipReader reader(s.io);
  Restored r;
  r.header = reader.ReadHeader();
  if (r.header == Status::kDone) r.member = reader.RestoreMember();
  r.reports = s.events.reports;
  r.bytes = s.sink.bytes;
  r.stored_name = s.events.stored_name;
  return r;
}

// Lowest byte first: 5 gives the bytes 05 00 00 00.
std::string LittleEndian32(std::uint32_t value) {
  std::string out;
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
  return out;
}

// Every stream built below starts with these ten bytes, so the block data begins at offset 10.
const std::string kGzipHeader("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03", 10);

// One stored block holding "hello", then the trailer.
std::string StoredHello(std::uint32_t crc, std::uint32_t size) {
  // Ten header bytes, five block-header bytes and five data bytes put the CRC at offset 20 and the
  // length at offset 24.
  return kGzipHeader + std::string("\x01\x05\x00\xfa\xff", 5) + "hello" + LittleEndian32(crc) +
         LittleEndian32(size);
}

TEST(CodecStatus, TwoContextsCompressAndRestoreIndependently) {
  const std::string text = testing_support::TextBytes(200000);
  const std::string random = testing_support::RandomBytes(100000);
  const std::string a = Compress(text, 9, "a.txt");
  const std::string b = Compress(random, 1, "b.bin");
  // Nothing one context keeps may leak into the next one's output.
  EXPECT_EQ(Compress(text, 9, "a.txt"), a);  // a new context gives the same bytes

  const Restored ra = Restore(a);
  const Restored rb = Restore(b);
  EXPECT_EQ(ra.member, Status::kDone);
  EXPECT_EQ(rb.member, Status::kDone);
  EXPECT_TRUE(ra.bytes == text);
  EXPECT_TRUE(rb.bytes == random);
  EXPECT_EQ(ra.stored_name, "a.txt");
  EXPECT_EQ(rb.stored_name, "b.bin");
  EXPECT_TRUE(ra.reports.empty());
}

TEST(CodecStatus, DamagedStreamsEndInTheirStatus) {
  const std::uint32_t crc = engine::Crc32(0, "hello", 5);
  struct Case {
    const char* what;
    std::string stream;
    Status header;
    Status member;
    std::vector<Status> reports;
  };
  // Cutting at 17 keeps the 10 header bytes, the 5-byte block header and 2 of the 5 data bytes, so
  // the reader runs out inside the data; the member ends in kTruncated and reports it once.
  const std::vector<Case> cases = {
      {"whole", StoredHello(crc, 5), Status::kDone, Status::kDone, {}},
      {"stored length not complemented",
       kGzipHeader + std::string("\x01\x05\x00\x00\x00", 5) + "hello",
       Status::kDone,
       Status::kBadData,
       {}},
      {"block type 3", kGzipHeader + "\x07", Status::kDone, Status::kBadBlockType, {}},
      {"CRC differs", StoredHello(crc ^ 1, 5), Status::kDone, Status::kCrcMismatch, {}},
      {"length differs", StoredHello(crc, 6), Status::kDone, Status::kSizeMismatch, {}},
      {"cut in the data",
       StoredHello(crc, 5).substr(0, 17),
       Status::kDone,
       Status::kTruncated,
       {Status::kTruncated}},
      {"not a signature", "plain text", Status::kNotOurFormat, Status::kDone, {}},
      {"method 7", std::string("\x1f\x8b\x07\x00", 4), Status::kUnknownMethod, Status::kDone, {}},
      {"header cut",
       std::string("\x1f\x8b\x08\x00\x00", 5),
       Status::kCutHeader,
       Status::kDone,
       {Status::kTruncated}},
  };
  // Header failures leave member at its default kDone because restoring is skipped; a header cut
  // short returns kCutHeader yet reports kTruncated to the events.
  for (const Case& c : cases) {
    const Restored r = Restore(c.stream);
    EXPECT_EQ(r.header, c.header) << c.what;
    EXPECT_EQ(r.member, c.member) << c.what;
    EXPECT_EQ(r.reports, c.reports) << c.what;
  }
}

TEST(CodecStatus, AFullSinkIsReportedAndStopsTheCompressor) {
  // 300000 random bytes cannot fit in a 20000-byte sink. The writer must stop with kWriteFailed,
  // report it once, set disk_full and leave part of the input unread.
  Stream s(testing_support::RandomBytes(300000), 20000);
  engine::MemberSettings settings;
  EXPECT_EQ(engine::GzipWriter(s.io).Write(settings), Status::kWriteFailed);
  EXPECT_EQ(s.events.reports, std::vector<Status>{Status::kWriteFailed});
  EXPECT_TRUE(s.io.disk_full);
  EXPECT_LT(s.io.bytes_read, 300000u);
}

}  // namespace
