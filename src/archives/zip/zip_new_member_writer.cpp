// New members into the archive: small ones read whole and compressed on the pool's workers
// while the ones before them are written; large ones cut into the block-parallel
// compressor's blocks, compressed on the same workers (on one thread, streamed as one
// stream). Every member's bytes depend on its content and the level only.
#include <algorithm>
#include <deque>
#include <iterator>
#include <memory>
#include <utility>

#include "archives/zip/zip_deflate_pool.h"
#include "archives/zip/zip_fields.h"
#include "archives/zip/zip_names.h"
#include "archives/zip/zip_records.h"
#include "archives/zip/zip_rewrite.h"
#include "engine/crc32.h"
#include "engine/parallel_deflate.h"
#include "platform/files.h"

namespace zip {
namespace {


// Larger members are streamed; smaller ones are compressed whole, the single stream's bytes
// whatever the number of threads.
constexpr std::uint64_t kLargestInMemory = engine::kParallelThreshold;
// Members read ahead of the one being written, at most: what bounds the memory.
constexpr std::size_t kJobsPerWorker = 32;
constexpr std::uint64_t kBytesAhead = 2 * 1024 * 1024;
constexpr std::size_t kCopyPiece = 256 * 1024;

// General-purpose flags.
constexpr std::uint16_t kDeflateMaximum = 0x0002;
constexpr std::uint16_t kDeflateFast = 0x0004;
constexpr std::uint16_t kDeflateSuperFast = 0x0006;

std::uint16_t NameFlags(const std::string& name) {
  const bool plain = std::all_of(name.begin(), name.end(),
                                 [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return !plain && IsUtf8(name) ? kFlagUtf8Name : 0;
}

// The deflate option bits that tell a reader how hard the compressor tried.
std::uint16_t LevelFlags(int level) {
  if (level == 1) return kDeflateSuperFast;
  if (level == 2) return kDeflateFast;
  if (level >= 8) return kDeflateMaximum;
  return 0;
}

std::uint32_t ExternalAttributes(const NewMember& m) {
#ifdef _WIN32
  return m.dos_attributes;
#else
  return ((m.mode & 0xFFFF) << 16) | m.dos_attributes;
#endif
}

NewRecord RecordOf(const NewMember& m) {
  NewRecord record;
  record.name = m.name;
  record.flags = NameFlags(m.name);
  record.modified = DosDateTimeOf(m.modified);
  record.unix_time = m.modified;
  record.made_by = MadeBy();
  record.external_attributes = ExternalAttributes(m);
  record.is_directory = m.kind == NewKind::kFolder;
  return record;
}

// A file read from its start, at most `limit` bytes of it.
class FileSource final : public engine::Source {
 public:
  FileSource(int fd, std::uint64_t limit) : fd_(fd), left_(limit) {}
  long Read(std::uint8_t* to, std::size_t max) override {
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(max, left_));
    if (want == 0) return 0;
    const long n = files::Read(fd_, to, want);
    if (n > 0) left_ -= static_cast<std::uint64_t>(n);
    return n;
  }

 private:
  int fd_;
  std::uint64_t left_;
};

// A large member while its blocks are written: where its header lies, and what its blocks
// added up to.
struct LargeMember {
  NewRecord record;
  std::int64_t offset = 0;  // of its local header
  std::int64_t data = 0;    // of its first block
  std::uint32_t crc = 0;
  std::uint64_t size = 0;
  bool failed = false;  // a read failed: the member is left out
};

// A member read whole, or a block of a large one, before it is compressed and written.
struct Pending {
  const NewMember* member = nullptr;
  DeflateJob job;
  bool compressing = false;
  std::shared_ptr<LargeMember> large;  // for a block
  bool first = false;                  // the large member's first block, and its last
  bool last = false;
};

// Reads the block after `previous` (none: the first) into `next`, behind the last 32 KiB of
// `previous` as its preset. False when reading failed.
bool ReadBlock(engine::Source& source, const DeflateJob* previous, DeflateJob& next) {
  const std::size_t kept =
      previous == nullptr ? 0
                          : std::min<std::size_t>(previous->input.size() - previous->preset_size,
                                                  engine::kDeflateWindowHalf);
  next.preset_size = kept;
  next.input.resize(kept + engine::kParallelBlockSize);
  if (previous != nullptr)
    std::copy(previous->input.end() - static_cast<std::ptrdiff_t>(kept), previous->input.end(),
              next.input.begin());
  std::size_t have = kept;
  long n = 0;
  while (have < next.input.size() &&
         (n = source.Read(next.input.data() + have, next.input.size() - have)) > 0)
    have += static_cast<std::size_t>(n);
  next.input.resize(have);
  return n >= 0;
}

class MemberWriter {
 public:
  explicit MemberWriter(Rewrite& rewrite) : rw_(rewrite) {}

  void Write(const std::vector<const NewMember*>& members);

 private:
  std::unique_ptr<Pending> Prepare(const NewMember& m);
  void Queue(std::unique_ptr<Pending> p);
  void QueueBlocks(const NewMember& m);
  void WriteBlock(Pending& p);
  void FinishLarge(const NewMember& m, LargeMember& large);
  void WriteOldest();
  void WritePending(Pending& p);
  void WriteAllPending();
  void Stream(const NewMember& m);
  bool StreamOnce(const NewMember& m, int fd, NewRecord& record, std::uint64_t limit,
                  std::int64_t offset);
  bool StoreOnce(int fd, NewRecord& record, std::uint64_t limit);
  void Reported(const NewMember& m, archives::ProblemCode code);

  DeflatePool& Pool();

  Rewrite& rw_;
  // Declared before the pool, which is gone first: a worker may still hold one of them.
  std::deque<std::unique_ptr<Pending>> pending_;
  std::uint64_t bytes_ahead_ = 0;
  std::unique_ptr<DeflatePool> pool_;  // made when first needed
};

DeflatePool& MemberWriter::Pool() {
  if (pool_ == nullptr) {
    const unsigned threads = rw_.options.threads;
    pool_ = std::make_unique<DeflatePool>(threads > 1 ? threads : 0, rw_.options.level);
  }
  return *pool_;
}

void MemberWriter::Reported(const NewMember& m, archives::ProblemCode code) {
  rw_.events.Report({.code = code, .member = m.path});
}

// Reads the member's bytes (a file's, or a link's target); none for a folder. Nothing when
// the file cannot be read (reported).
std::unique_ptr<Pending> MemberWriter::Prepare(const NewMember& m) {
  auto p = std::make_unique<Pending>();
  p->member = &m;
  std::vector<std::uint8_t>& bytes = p->job.input;
  if (m.kind == NewKind::kLink) {
    std::string target;
    if (!files::ReadLink(m.path, target)) {
      Reported(m, archives::ProblemCode::kZipAddReadError);
      return nullptr;
    }
    bytes.assign(target.begin(), target.end());
  } else if (m.kind == NewKind::kFile && m.size > 0) {
    const int fd = files::OpenRead(m.path);
    if (fd < 0) {
      Reported(m, archives::ProblemCode::kZipAddReadError);
      return nullptr;
    }
    bytes.resize(static_cast<std::size_t>(m.size));
    std::size_t have = 0;
    long n = 0;
    while (have < bytes.size() &&
           (n = files::Read(fd, bytes.data() + have, bytes.size() - have)) > 0)
      have += static_cast<std::size_t>(n);
    files::Close(fd);
    if (n < 0) {
      Reported(m, archives::ProblemCode::kZipAddReadError);
      return nullptr;
    }
    bytes.resize(have);  // a file that shrank meanwhile is stored as it was read
  }
  p->compressing = !bytes.empty();
  return p;
}

void MemberWriter::WritePending(Pending& p) {
  NewRecord record = RecordOf(*p.member);
  const std::vector<std::uint8_t>& input = p.job.input;
  const std::string& deflated = p.job.result.output;
  const bool deflate = p.compressing && deflated.size() < input.size();
  record.method = deflate ? kMethodDeflated : kMethodStored;
  if (deflate) record.flags |= LevelFlags(rw_.options.level);
  record.crc = p.compressing ? p.job.result.crc : 0;
  record.uncompressed_size = input.size();
  record.compressed_size = deflate ? deflated.size() : input.size();
  const auto offset = static_cast<std::uint64_t>(rw_.output->Position());
  rw_.output->Put(LocalHeaderOf(record, offset));
  if (deflate) {
    rw_.output->Put(deflated);
  } else {
    rw_.output->Put(std::string_view(reinterpret_cast<const char*>(input.data()), input.size()));
  }
  rw_.directory.push_back(CentralEntryOf(record, offset));
  rw_.Progress(input.size());
}

void MemberWriter::WriteBlock(Pending& p) {
  LargeMember& large = *p.large;
  ArchiveOutput& out = *rw_.output;
  if (p.first) {
    large.record = RecordOf(*p.member);
    large.record.local_zip64 = NeedsZip64(static_cast<std::uint64_t>(p.member->size));
    large.offset = out.Position();
    out.Put(LocalHeaderOf(large.record, static_cast<std::uint64_t>(large.offset)));
    large.data = out.Position();
  }
  const std::size_t size = p.job.input.size() - p.job.preset_size;
  if (!large.failed) {
    out.Put(p.job.result.output);
    large.crc = engine::Crc32Combine(large.crc, p.job.result.crc, size);
    large.size += size;
    rw_.Progress(size);
  }
  if (p.last && rw_.GoingOn()) FinishLarge(*p.member, large);
}

// The large member's last block is written: its header takes the sizes, or it is written
// again stored (deflate did not make it smaller) or as one stream (it crossed 4 GiB while it
// was read), or it goes (a read failed).
void MemberWriter::FinishLarge(const NewMember& m, LargeMember& large) {
  ArchiveOutput& out = *rw_.output;
  if (large.failed) {
    out.MoveTo(large.offset);
    Reported(m, archives::ProblemCode::kZipAddReadError);
    return;
  }
  NewRecord& record = large.record;
  record.uncompressed_size = large.size;
  record.crc = large.crc;
  record.compressed_size = static_cast<std::uint64_t>(out.Position() - large.data);
  record.method = kMethodDeflated;
  record.flags |= LevelFlags(rw_.options.level);
  if (NeedsZip64(record.uncompressed_size) != record.local_zip64) {
    out.MoveTo(large.offset);
    Stream(m);
    return;
  }
  if (record.compressed_size >= record.uncompressed_size) {
    const int fd = files::OpenRead(m.path);
    const bool stored =
        fd >= 0 && out.MoveTo(large.data) && StoreOnce(fd, record, record.uncompressed_size);
    if (fd >= 0) files::Close(fd);
    if (!stored) {
      if (rw_.GoingOn()) {
        out.MoveTo(large.offset);
        Reported(m, archives::ProblemCode::kZipAddReadError);
      }
      return;
    }
  }
  out.Overwrite(large.offset, LocalHeaderOf(record, static_cast<std::uint64_t>(large.offset)));
  rw_.directory.push_back(CentralEntryOf(record, static_cast<std::uint64_t>(large.offset)));
}

void MemberWriter::WriteOldest() {
  Pending& p = *pending_.front();
  if (p.compressing) pool_->Wait(p.job);
  if (rw_.GoingOn()) {
    if (p.large != nullptr) {
      WriteBlock(p);
    } else {
      WritePending(p);
    }
  }
  bytes_ahead_ -= p.job.input.size();
  pending_.pop_front();
}

void MemberWriter::WriteAllPending() {
  while (!pending_.empty()) WriteOldest();
}

// One pass of a streamed member from the file's start: deflated, or stored when that is no
// larger. False when the rewrite stopped or the file could not be read (reported).
bool MemberWriter::StreamOnce(const NewMember& m, int fd, NewRecord& record, std::uint64_t limit,
                              std::int64_t offset) {
  ArchiveOutput& out = *rw_.output;
  engine::IoContext& io = *rw_.io;
  const std::uint64_t base = rw_.progress_done;
  io.options.progress = [this, base](std::uint64_t done, std::uint64_t, engine::ProgressKind) {
    rw_.events.Progress(base + done, rw_.progress_total);
  };
  if (files::Seek(fd, 0, SEEK_SET) != 0 || !out.MoveTo(offset) ||
      !out.Put(LocalHeaderOf(record, static_cast<std::uint64_t>(offset)))) {
    if (!out.failed()) Reported(m, archives::ProblemCode::kZipAddReadError);
    return false;
  }
  const std::int64_t data = out.Position();
  FileSource source(fd, limit);
  io.source = &source;
  io.sink = &out;
  io.ResetCounters();
  io.UpdateCrc(nullptr, 0);
  rw_.engine_reports.last.reset();
  {
    engine::ParallelDeflater deflater(io);
    std::uint8_t extra_flags = 0;
    deflater.Reset(rw_.options.level, extra_flags);
    if (!io.Stopped()) deflater.Run();
  }
  io.FlushOutput();
  io.source = nullptr;
  io.sink = nullptr;
  if (rw_.engine_reports.last == engine::Status::kReadFailed) {
    io.ClearStop();  // this file fails, not the rewrite
    Reported(m, archives::ProblemCode::kZipAddReadError);
    return false;
  }
  if (!rw_.GoingOn()) return false;
  record.uncompressed_size = io.bytes_read;
  record.crc = io.UpdateCrc(io.window.data(), 0);
  record.compressed_size = static_cast<std::uint64_t>(out.Position() - data);
  record.method = kMethodDeflated;
  record.flags |= LevelFlags(rw_.options.level);
  if (record.compressed_size >= record.uncompressed_size) {
    if (!out.MoveTo(data) || !StoreOnce(fd, record, record.uncompressed_size)) {
      if (rw_.GoingOn()) Reported(m, archives::ProblemCode::kZipAddReadError);
      return false;
    }
  }
  return true;
}

// The member stored: its bytes copied from the file's start.
bool MemberWriter::StoreOnce(int fd, NewRecord& record, std::uint64_t limit) {
  if (files::Seek(fd, 0, SEEK_SET) != 0) return false;
  std::vector<std::uint8_t> piece(kCopyPiece);
  FileSource source(fd, limit);
  std::uint32_t crc = 0;
  std::uint64_t total = 0;
  for (;;) {
    const long n = source.Read(piece.data(), piece.size());
    if (n < 0) return false;
    if (n == 0) break;
    const auto count = static_cast<std::size_t>(n);
    crc = engine::Crc32(crc, piece.data(), count);
    total += count;
    if (rw_.output->Write(piece.data(), count) < 0 || !rw_.GoingOn()) return false;
    rw_.Progress(count);
  }
  record.method = kMethodStored;
  record.flags = NameFlags(record.name);
  record.crc = crc;
  record.uncompressed_size = total;
  record.compressed_size = total;
  return true;
}

void MemberWriter::Stream(const NewMember& m) {
  const int fd = files::OpenRead(m.path);
  if (fd < 0) {
    Reported(m, archives::ProblemCode::kZipAddReadError);
    return;
  }
  const std::int64_t offset = rw_.output->Position();
  const std::uint64_t base = rw_.progress_done;
  NewRecord record = RecordOf(m);
  // The local header's ZIP64 field is chosen before the data by the size the file had; a
  // file that crossed 4 GiB meanwhile is written again with the size it was found to have.
  auto limit = static_cast<std::uint64_t>(m.size);
  record.local_zip64 = NeedsZip64(limit);
  bool written = StreamOnce(m, fd, record, limit, offset);
  if (written && NeedsZip64(record.uncompressed_size) != record.local_zip64) {
    limit = record.uncompressed_size;
    record = RecordOf(m);
    record.local_zip64 = NeedsZip64(limit);
    written = StreamOnce(m, fd, record, limit, offset);
  }
  files::Close(fd);
  rw_.progress_done = base + static_cast<std::uint64_t>(m.size);
  if (!written) {
    // What was written of it goes: the next member takes its place.
    if (rw_.GoingOn()) rw_.output->MoveTo(offset);
    return;
  }
  rw_.output->Overwrite(offset, LocalHeaderOf(record, static_cast<std::uint64_t>(offset)));
  rw_.directory.push_back(CentralEntryOf(record, static_cast<std::uint64_t>(offset)));
}

// Hands the entry to the pool (when it has bytes to compress) and to the queue of entries
// to write; writes the oldest ones while too many members or bytes wait.
void MemberWriter::Queue(std::unique_ptr<Pending> p) {
  const std::size_t most_ahead = kJobsPerWorker * std::max(1u, rw_.options.threads);
  if (p->compressing) Pool().Submit(p->job);
  bytes_ahead_ += p->job.input.size();
  pending_.push_back(std::move(p));
  while (!pending_.empty() && (pending_.size() > most_ahead || bytes_ahead_ > kBytesAhead))
    WriteOldest();
}

// A large member, block by block: each block read once the one before it is queued (the
// next is read first, to know whether this one is the last).
void MemberWriter::QueueBlocks(const NewMember& m) {
  const int fd = files::OpenRead(m.path);
  if (fd < 0) {
    Reported(m, archives::ProblemCode::kZipAddReadError);
    return;
  }
  FileSource source(fd, static_cast<std::uint64_t>(m.size));
  auto large = std::make_shared<LargeMember>();
  auto next = std::make_unique<Pending>();
  if (!ReadBlock(source, nullptr, next->job)) {
    files::Close(fd);
    Reported(m, archives::ProblemCode::kZipAddReadError);
    return;
  }
  for (bool first = true; rw_.GoingOn(); first = false) {
    std::unique_ptr<Pending> p = std::move(next);
    next = std::make_unique<Pending>();
    const bool read = ReadBlock(source, &p->job, next->job);
    p->member = &m;
    p->large = large;
    p->first = first;
    p->last = !read || next->job.input.size() == next->job.preset_size;
    p->job.block = true;
    p->job.final = p->last;
    p->compressing = true;
    if (!read) large->failed = true;
    const bool last = p->last;
    Queue(std::move(p));
    if (last) break;
  }
  files::Close(fd);
}

void MemberWriter::Write(const std::vector<const NewMember*>& members) {
  for (const NewMember* m : members) {
    if (!rw_.GoingOn()) break;
    if (m->kind == NewKind::kFile && static_cast<std::uint64_t>(m->size) > kLargestInMemory) {
      if (rw_.options.threads > 1) {
        QueueBlocks(*m);
        continue;
      }
      // One thread: the single stream, which needs the archive's position.
      WriteAllPending();
      if (rw_.GoingOn()) Stream(*m);
      continue;
    }
    std::unique_ptr<Pending> p = Prepare(*m);
    if (p != nullptr) Queue(std::move(p));
  }
  WriteAllPending();
}

}  // namespace

bool WriteNewMembers(Rewrite& rewrite, const std::vector<const NewMember*>& members) {
  MemberWriter(rewrite).Write(members);
  return rewrite.GoingOn();
}

}  // namespace zip
