#include "archives/tar/tar_record.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_messages.h"
#include "platform/files.h"

namespace tar {
namespace {

constexpr const char* kNoBuffer = " Error 216 ";
constexpr const char* kCannotOpen = "I can't open  :";
constexpr const char* kReadOnly = "file : 'read only'";
constexpr const char* kCannotCreate = "I can't create :";
constexpr const char* kCreateDetail = "ERREUR ";
constexpr const char* kDoesNotExist = "file does not exist";
constexpr const char* kReadError = "error 215 on :";
constexpr const char* kBlockSizeUnknown = " Block size = ?";
constexpr const char* kNotValid = " archive not valid";
constexpr const char* kCannotWrite = "I can't write on :";
constexpr const char* kOnlyWrote = " only wrote bytes ";
constexpr const char* kCannotStepBack = " I can't add this file to the archive\n\nread only file";
constexpr const char* kCannotClose = " I can't close  :";

constexpr int kMaxRecordFailures = 10;
constexpr int kMaxRunFailures = 9;
constexpr int kNewArchivePermission = 0600;

TarArchive& Archive() { return State().archive; }

bool InBuffer(const TarArchive& ar, const std::uint8_t* p) {
  return !ar.record.empty() && p >= ar.record.data() && p < ar.record.data() + ar.record.size();
}

// Reads until the buffer is full or the file ends; -1 when the read failed.
long ReadWholeRecord(TarArchive& ar) {
  std::size_t got = 0;
  while (got < kRecordSize) {
    const long n = files::Read(ar.fd, ar.record.data() + got, kRecordSize - got);
    if (n < 0) return -1;
    if (n == 0) break;
    got += static_cast<std::size_t>(n);
  }
  return static_cast<long>(got);
}

bool ReadRecord() {
  TarArchive& ar = Archive();
  if (ar.held_header != nullptr && InBuffer(ar, ar.held_header)) {
    const bool was_current = ar.current_header == ar.held_header;
    std::memcpy(ar.holding.data(), ar.held_header, kBlockSize);
    ar.held_header = ar.holding.data();
    if (was_current) ar.current_header = ar.holding.data();
  }
  ar.record_read_failures = 0;
  if (ar.fd < 0) return false;  // closed after an earlier failure: nothing to count
  for (;;) {
    const long n = ReadWholeRecord(ar);
    if (n < 0) {
      ++ar.record_read_failures;
      ++ar.run_read_failures;
      // Reading that finally fails is always reported: the archive's end must not seem to
      // have come there.
      const bool giving_up = ar.run_read_failures > kMaxRunFailures;
      if (giving_up || (ar.blocks_passed != 0 && (ar.record_read_failures > kMaxRecordFailures ||
                                                  ar.run_read_failures > kMaxRecordFailures)))
        TarReportSystemFault(kReadError, ar.path, "");
      if (giving_up) return false;
      continue;
    }
    ar.last_read_bytes = n;
    if (static_cast<std::size_t>(n) == kRecordSize) return true;
    if ((kRecordSize - static_cast<std::size_t>(n)) % kBlockSize == 0) {
      if (ar.blocks_passed == 0 && n > 0 && State().listing_level != 0)
        TarReportSystemFault(kBlockSizeUnknown, "", "");
      ar.end = static_cast<std::size_t>(n);
      return true;
    }
    TarReportSystemFault("", kNotValid, ar.path);
    TarCleanup();
    return false;
  }
}

void ReportWrite(long written) {
  const TarArchive& ar = Archive();
  if (written < 0)
    TarReportSystemFault(kCannotWrite, ar.path, "");
  else
    TarReportSystemFault(ar.path, kOnlyWrote, " ");
}

void WriteRecord() {
  TarArchive& ar = Archive();
  if (ar.write_failed) return;  // reported once; the add is undone when it ends
  long written = ar.fd < 0 ? -1 : files::Write(ar.fd, ar.record.data(), kRecordSize);
  if (written == static_cast<long>(kRecordSize)) return;
  ReportWrite(written);
  written = ar.fd < 0 ? -1 : files::Write(ar.fd, ar.record.data(), kRecordSize);
  if (written != static_cast<long>(kRecordSize)) {
    ReportWrite(written);
    ar.write_failed = true;
  }
}

// Update mode: the record in the buffer goes back where it was read.
void StepBack() {
  TarArchive& ar = Archive();
  const std::int64_t here = files::Seek(ar.fd, 0, SEEK_CUR);
  const std::int64_t target = here - ar.last_read_bytes;
  if (here < 0 || target < 0 || files::Seek(ar.fd, target, SEEK_SET) != target) {
    TarReportSystemFault(kCannotStepBack, "", "");
    std::memset(ar.record.data(), 0, ar.output_start);
  }
}

}  // namespace

int TarOpenArchive(int mode) {
  TarArchive& ar = Archive();
  try {
    ar.record.assign(kRecordSize, 0);
  } catch (const std::bad_alloc&) {
    TarReportSystemFault(kNoBuffer, " ", "");
    return 1;
  }
  if (mode == kModeUpdate) {
    if (!files::Exists(ar.path)) {
      const int created = files::CreateTruncate(ar.path, kNewArchivePermission);
      if (created >= 0) files::Close(created);
    }
    ar.fd = files::OpenReadWrite(ar.path);
    if (ar.fd < 0) {
      TarReportSystemFault(kCannotOpen, ar.path, kReadOnly);
      return 1;
    }
  } else if (mode == kModeWrite) {
    ar.fd = files::CreateTruncate(ar.path, kNewArchivePermission);
    if (ar.fd < 0) {
      TarReportSystemFault(kCannotCreate, ar.path, kCreateDetail);
      return 1;
    }
  } else {
    ar.fd = files::OpenRead(ar.path);
    if (ar.fd < 0) {
      TarReportSystemFault(kCannotOpen, ar.path, kDoesNotExist);
      return 1;
    }
  }
  ar.access_mode = mode;
  ar.current = 0;
  if (mode == kModeWrite) {
    ar.end = kRecordSize;
  } else {
    ar.end = 0;
    TarNextBlock();
  }
  return 0;
}

bool TarFlushRecord() {
  TarArchive& ar = Archive();
  ar.blocks_passed += static_cast<std::int64_t>(ar.end / kBlockSize);
  ar.current = 0;
  ar.end = kRecordSize;
  if (ar.access_mode == kModeRead || ar.access_mode == kModeUpdate) {
    if (!ar.start_writing) {
      if (ReadRecord()) return true;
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
    StepBack();
  }
  WriteRecord();
  return true;
}

namespace {

// How many of the next `records` whole records an archive opened for reading surely holds
// once its buffer is used up, with the position where they start; 0 otherwise. A cut-off
// archive is read record by record, so that its end is met and reported as it always is.
std::int64_t WholeRecordsAhead(std::int64_t records, std::int64_t& here) {
  const TarArchive& ar = Archive();
  if (records <= 0 || ar.access_mode != kModeRead || ar.fd < 0 || ar.at_end ||
      ar.current != kRecordSize || ar.end != kRecordSize)
    return 0;
  here = files::Seek(ar.fd, 0, SEEK_CUR);
  files::FileStatus status;
  if (here < 0 || !files::FStat(ar.fd, status) || status.size < here) return 0;
  const std::int64_t whole = (status.size - here) / static_cast<std::int64_t>(kRecordSize);
  return records < whole ? records : whole;
}

void CountRecordsPassed(std::int64_t records) {
  Archive().blocks_passed += records * static_cast<std::int64_t>(kRecordSize / kBlockSize);
}

}  // namespace

std::int64_t TarPassRecords(std::int64_t records) {
  std::int64_t here = 0;
  const std::int64_t passed = WholeRecordsAhead(records, here);
  if (passed == 0) return 0;
  const std::int64_t target = here + passed * static_cast<std::int64_t>(kRecordSize);
  if (files::Seek(Archive().fd, target, SEEK_SET) != target) {
    files::Seek(Archive().fd, here, SEEK_SET);
    return 0;
  }
  CountRecordsPassed(passed);
  return passed;
}

std::int64_t TarReadRecordsInto(std::uint8_t* into, std::int64_t records) {
  std::int64_t here = 0;
  const std::int64_t ahead = WholeRecordsAhead(records, here);
  if (ahead == 0) return 0;
  const auto wanted = static_cast<std::size_t>(ahead) * kRecordSize;
  std::size_t got = 0;
  while (got < wanted) {
    const long n = files::Read(Archive().fd, into + got, wanted - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (got != wanted) {
    // A failing read: the record layer reads these records again and reports it its way.
    files::Seek(Archive().fd, here, SEEK_SET);
    return 0;
  }
  CountRecordsPassed(ahead);
  return ahead;
}

std::uint8_t* TarNextBlock() {
  TarArchive& ar = Archive();
  if (ar.current != ar.end) return ar.record.data() + ar.current;
  if (ar.at_end || ar.record.empty()) return nullptr;
  if (!TarFlushRecord()) return nullptr;
  if (ar.current != ar.end) return ar.record.data() + ar.current;
  ar.at_end = true;
  return nullptr;
}

void TarUseBlock(const std::uint8_t* block) {
  TarArchive& ar = Archive();
  if (!InBuffer(ar, block)) return;
  const auto offset = static_cast<std::size_t>(block - ar.record.data());
  while (ar.current <= offset) ar.current += kBlockSize;
}

std::uint8_t* TarRecordEnd() {
  TarArchive& ar = Archive();
  return ar.record.data() + ar.end;
}

void TarHoldHeader(const std::uint8_t* header) { Archive().held_header = header; }

void TarWriteEndOfArchive() {
  TarArchive& ar = Archive();
  std::uint8_t* b = TarNextBlock();
  if (b == nullptr) return;
  std::memset(b, 0, static_cast<std::size_t>(ar.record.data() + ar.record.size() - b));
  TarUseBlock(b);
}

void TarPrepareAppend() {
  TarArchive& ar = Archive();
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

void TarCloseArchive() {
  TarArchive& ar = Archive();
  if (ar.fd < 0) return;
  if (ar.start_writing || ar.access_mode == kModeWrite) {
    if (!TarFlushRecord()) return;
  }
  const int result = files::Close(ar.fd);
  ar.fd = -1;
  if (result != 0) TarReportSystemFault(kCannotClose, ar.path, "");
}

void TarCleanup() {
  TarArchive& ar = Archive();
  ar.member_name.reset();
  if (ar.fd >= 0) files::Close(ar.fd);
  ar.fd = -1;
}

}  // namespace tar
