#include "archives/tar/tar_record.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "archives/common/archive_input.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_messages.h"
#include "platform/files.h"

namespace tar {
namespace {

constexpr int kMaxRecordFailures = 10;
constexpr int kMaxRunFailures = 9;
constexpr int kNewArchivePermission = 0600;

bool InBuffer(const TarArchive& ar, const std::uint8_t* p) {
  return !ar.record.empty() && p >= ar.record.data() && p < ar.record.data() + ar.record.size();
}

// Reads until the buffer is full or the input ends; -1 when the read failed.
long ReadWholeRecord(TarArchive& ar) {
  std::size_t got = 0;
  while (got < kRecordSize) {
    const long n = ar.input->Read(ar.record.data() + got, kRecordSize - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

bool ReadRecord(Operation& op) {
  TarArchive& ar = op.archive;
  if (ar.held_header != nullptr && InBuffer(ar, ar.held_header)) {
    const bool was_current = ar.current_header == ar.held_header;
    std::memcpy(ar.holding.data(), ar.held_header, kBlockSize);
    ar.held_header = ar.holding.data();
    if (was_current) ar.current_header = ar.holding.data();
  }
  ar.record_read_failures = 0;
  if (ar.input == nullptr) return false;  // closed after an earlier failure: nothing to count
  for (;;) {
    const long n = ReadWholeRecord(ar);
    if (n < 0) {
      ++ar.record_read_failures;
      int& run_failures = op.session.run_read_failures;
      ++run_failures;
      // Reading that finally fails is always reported: the archive's end must not seem to
      // have come there.
      const bool giving_up = run_failures > kMaxRunFailures;
      if (giving_up || (ar.blocks_passed != 0 && (ar.record_read_failures > kMaxRecordFailures ||
                                                  run_failures > kMaxRecordFailures)))
        TarReport(op, {.code = archives::ProblemCode::kTarArchiveReadError, .path = ar.path});
      if (giving_up) return false;
      continue;
    }
    ar.last_read_bytes = n;
    if (static_cast<std::size_t>(n) == kRecordSize) return true;
    // A short record of whole blocks is the archive's last: a first one is a small archive
    // as other writers block it, read without a word.
    if ((kRecordSize - static_cast<std::size_t>(n)) % kBlockSize == 0) {
      ar.end = static_cast<std::size_t>(n);
      return true;
    }
    TarReport(op, {.code = archives::ProblemCode::kTarArchiveNotValid, .path = ar.path});
    TarCleanup(op);
    return false;
  }
}

void ReportWrite(Operation& op, long written) {
  const TarArchive& ar = op.archive;
  if (written < 0)
    TarReport(op, {.code = archives::ProblemCode::kTarCannotWriteArchive, .path = ar.path});
  else
    TarReport(op, {.code = archives::ProblemCode::kTarArchiveShortWrite, .path = ar.path});
}

void WriteRecord(Operation& op) {
  TarArchive& ar = op.archive;
  if (ar.write_failed) return;  // reported once; the add is undone when it ends
  long written = ar.fd < 0 ? -1 : files::Write(ar.fd, ar.record.data(), kRecordSize);
  if (written == static_cast<long>(kRecordSize)) return;
  ReportWrite(op, written);
  written = ar.fd < 0 ? -1 : files::Write(ar.fd, ar.record.data(), kRecordSize);
  if (written != static_cast<long>(kRecordSize)) {
    ReportWrite(op, written);
    ar.write_failed = true;
  }
}

// Update mode: the record in the buffer goes back where it was read.
void StepBack(Operation& op) {
  TarArchive& ar = op.archive;
  const std::int64_t here = files::Seek(ar.fd, 0, SEEK_CUR);
  const std::int64_t target = here - ar.last_read_bytes;
  if (here < 0 || target < 0 || files::Seek(ar.fd, target, SEEK_SET) != target) {
    TarReport(op, {.code = archives::ProblemCode::kTarCannotStepBack});
    std::memset(ar.record.data(), 0, ar.output_start);
  }
}

// The bytes an input holds, its position put back at the start; -1 when it cannot tell.
std::int64_t InputSize(archives::ArchiveInput& input) {
  const std::int64_t size = input.Seek(0, SEEK_END);
  return input.Seek(0, SEEK_SET) == 0 ? size : -1;
}

}  // namespace

int TarOpenArchive(Operation& op, int mode) {
  TarArchive& ar = op.archive;
  try {
    ar.record.assign(kRecordSize, 0);
  } catch (const std::bad_alloc&) {
    TarReport(op, {.code = archives::ProblemCode::kTarNoRecordBuffer});
    return 1;
  }
  if (mode == kModeRead && ar.given_input != nullptr) {
    ar.input = ar.given_input;
  } else if (mode == kModeUpdate) {
    if (!files::Exists(ar.path)) {
      const int created = files::CreateTruncate(ar.path, kNewArchivePermission);
      if (created >= 0) files::Close(created);
    }
    ar.fd = files::OpenReadWrite(ar.path);
    if (ar.fd < 0) {
      TarReport(op, {.code = archives::ProblemCode::kTarArchiveReadOnly, .path = ar.path});
      return 1;
    }
  } else if (mode == kModeWrite) {
    ar.fd = files::CreateTruncate(ar.path, kNewArchivePermission);
    if (ar.fd < 0) {
      TarReport(op, {.code = archives::ProblemCode::kTarCannotCreateArchive, .path = ar.path});
      return 1;
    }
  } else {
    ar.fd = files::OpenRead(ar.path);
    if (ar.fd < 0) {
      TarReport(op, {.code = archives::ProblemCode::kTarArchiveMissing, .path = ar.path});
      return 1;
    }
  }
  if (ar.input == nullptr) ar.input = &ar.file_input.emplace(ar.fd);
  if (mode == kModeRead) ar.input_size = InputSize(*ar.input);
  ar.access_mode = mode;
  ar.current = 0;
  if (mode == kModeWrite) {
    ar.end = kRecordSize;
  } else {
    ar.end = 0;
    TarNextBlock(op);
  }
  return 0;
}

bool TarFlushRecord(Operation& op) {
  TarArchive& ar = op.archive;
  ar.blocks_passed += static_cast<std::int64_t>(ar.end / kBlockSize);
  ar.current = 0;
  ar.end = kRecordSize;
  if (ar.access_mode == kModeRead || ar.access_mode == kModeUpdate) {
    if (!ar.start_writing) {
      if (ReadRecord(op)) return true;
      // A read that failed leaves nothing valid in the buffer: the record before must not be
      // handed out again as if it were the next one.
      if (ar.access_mode == kModeRead) {
        ar.end = 0;
        ar.at_end = true;
      }
      return false;
    }
    ar.start_writing = false;
    ar.access_mode = kModeWrite;
    StepBack(op);
  }
  WriteRecord(op);
  return true;
}

namespace {

// How many of the next `records` whole records an archive opened for reading surely holds
// once its buffer is used up, with the position where they start; 0 otherwise. A cut-off
// archive is read record by record, so that its end is met and reported as it always is.
std::int64_t WholeRecordsAhead(const TarArchive& ar, std::int64_t records, std::int64_t& here) {
  if (records <= 0 || ar.access_mode != kModeRead || ar.input == nullptr || ar.at_end ||
      ar.current != kRecordSize || ar.end != kRecordSize)
    return 0;
  here = ar.input->Seek(0, SEEK_CUR);
  if (here < 0 || ar.input_size < here) return 0;
  const std::int64_t whole = (ar.input_size - here) / static_cast<std::int64_t>(kRecordSize);
  return records < whole ? records : whole;
}

void CountRecordsPassed(TarArchive& ar, std::int64_t records) {
  ar.blocks_passed += records * static_cast<std::int64_t>(kRecordSize / kBlockSize);
}

}  // namespace

std::int64_t TarPassRecords(Operation& op, std::int64_t records) {
  TarArchive& ar = op.archive;
  std::int64_t here = 0;
  const std::int64_t passed = WholeRecordsAhead(ar, records, here);
  if (passed == 0) return 0;
  const std::int64_t target = here + passed * static_cast<std::int64_t>(kRecordSize);
  if (ar.input->Seek(target, SEEK_SET) != target) {
    ar.input->Seek(here, SEEK_SET);
    return 0;
  }
  CountRecordsPassed(ar, passed);
  return passed;
}

std::int64_t TarReadRecordsInto(Operation& op, std::uint8_t* into, std::int64_t records) {
  TarArchive& ar = op.archive;
  std::int64_t here = 0;
  const std::int64_t ahead = WholeRecordsAhead(ar, records, here);
  if (ahead == 0) return 0;
  const auto wanted = static_cast<std::size_t>(ahead) * kRecordSize;
  if (archives::ReadFully(*ar.input, into, wanted) != wanted) {
    // A failing read: the record layer reads these records again and reports it its way.
    ar.input->Seek(here, SEEK_SET);
    return 0;
  }
  CountRecordsPassed(ar, ahead);
  return ahead;
}

std::uint8_t* TarNextBlock(Operation& op) {
  TarArchive& ar = op.archive;
  if (ar.current != ar.end) return ar.record.data() + ar.current;
  if (ar.at_end || ar.record.empty()) return nullptr;
  if (!TarFlushRecord(op)) return nullptr;
  if (ar.current != ar.end) return ar.record.data() + ar.current;
  ar.at_end = true;
  return nullptr;
}

void TarUseBlock(Operation& op, const std::uint8_t* block) {
  TarArchive& ar = op.archive;
  if (!InBuffer(ar, block)) return;
  const auto offset = static_cast<std::size_t>(block - ar.record.data());
  while (ar.current <= offset) ar.current += kBlockSize;
}

std::uint8_t* TarRecordEnd(Operation& op) {
  TarArchive& ar = op.archive;
  return ar.record.data() + ar.end;
}

void TarHoldHeader(Operation& op, const std::uint8_t* header) {
  op.archive.held_header = header;
}

void TarWriteEndOfArchive(Operation& op) {
  TarArchive& ar = op.archive;
  std::uint8_t* b = TarNextBlock(op);
  if (b == nullptr) return;
  std::memset(b, 0, static_cast<std::size_t>(ar.record.data() + ar.record.size() - b));
  TarUseBlock(op, b);
}

void TarPrepareAppend(Operation& op) {
  TarArchive& ar = op.archive;
  const std::int64_t here = ar.fd < 0 ? -1 : files::Seek(ar.fd, 0, SEEK_CUR);
  ar.append_offset = here < 0 ? -1
                     : ar.at_end
                         ? here
                         : here - ar.last_read_bytes + static_cast<std::int64_t>(ar.current);
  if (ar.at_end) {
    // No end block: new records follow the last one read, at the end of the file.
    ar.at_end = false;
    ar.access_mode = kModeWrite;
    ar.current = 0;
    ar.end = kRecordSize;
    std::memset(ar.record.data(), 0, kRecordSize);
  } else if (ar.end < kRecordSize) {
    // A short last record grows to a whole one; what lies beyond its data is not archive.
    std::memset(ar.record.data() + ar.end, 0, kRecordSize - ar.end);
    ar.end = kRecordSize;
  }
  ar.start_writing = true;
  ar.output_start = ar.current;
}

void TarCloseArchive(Operation& op) {
  TarArchive& ar = op.archive;
  if (ar.input == nullptr) return;
  if (ar.start_writing || ar.access_mode == kModeWrite) {
    if (!TarFlushRecord(op)) return;
  }
  ar.input = nullptr;
  if (ar.fd < 0) return;  // the operation's own bytes: nothing to close
  const int result = files::Close(ar.fd);
  ar.fd = -1;
  if (result != 0) TarReport(op, {.code = archives::ProblemCode::kTarCannotCloseArchive, .path = ar.path});
}

void TarCleanup(Operation& op) {
  TarArchive& ar = op.archive;
  ar.member_name.reset();
  ar.input = nullptr;
  if (ar.fd >= 0) files::Close(ar.fd);
  ar.fd = -1;
}

}  // namespace tar
