/*
 * Implements the context's buffered input and output. FillInput refills the input buffer from the
 * source within a read allowance, deciphers and counts the bytes, and applies the end-of-input
 * policy. Output reaches WriteBuffer either through the output buffer or straight from the window,
 * and WriteBuffer loops until the sink has taken everything. Failures go through Fail or
 * WriteFailed, which keep the first failure, tell the caller and raise the stop state that later
 * calls check. With a write-behind sink, the CRC-32 and late write failures belong to that sink,
 * so Report and UpdateCrc settle it first.
 */
#include "engine/io.h"

#include <algorithm>

#include "engine/crc32.h"
#include "engine/write_behind_sink.h"
#include "platform/files.h"

namespace engine {

long FileSource::Read(std::uint8_t* to, std::size_t max) {
  return fd >= 0 ? files::Read(fd, to, max) : 0;
}

long FileSink::Write(const std::uint8_t* from, std::size_t count) {
  return files::Write(fd, from, count);
}

void FileSink::Close() {
  if (fd < 0) return;
  files::Close(fd);
  fd = -1;
}

void IoContext::Reset() {
  input_count = input_position = output_count = 0;
  input.fill(0);
  output.fill(0);
  window.fill(0);
  bytes_read = bytes_written = input_size = 0;
  read_allowance = kDefaultReadAllowance;
  allowance_reset = true;
  end_of_input_accepted = false;
  decipher_input = false;
  disk_full = false;
  failure = Status::kDone;
  crc_register = 0xFFFFFFFFu;
  cipher.Reset();
}

void IoContext::ResetCounters() {
  output_count = 0;
  input_position = 0;
  input_count = 0;
  bytes_read = 0;
  bytes_written = 0;
  failure = Status::kDone;
}

int IoContext::FillInput(bool accept_end) {
  // With allowance_reset off, the allowance runs down across fills. For example, from 40000 a
  // first fill takes 32768 and the next takes at most 7232.
  if (allowance_reset) read_allowance = kDefaultReadAllowance;
  input_count = 0;
  input_position = 0;
  bool read_error = false;
  while (input_count < kInputBufferSize && read_allowance > 0) {
    const std::size_t want = static_cast<std::size_t>(
        std::min<std::uint64_t>(kInputBufferSize - input_count, read_allowance));
    const long n = source != nullptr ? source->Read(&input[input_count], want) : 0;
    if (n < 0) read_error = true;
    if (n <= 0) break;
    input_count += static_cast<std::size_t>(n);
    read_allowance -= static_cast<std::uint64_t>(n);
  }
  // Bytes read earlier in this fill are dropped along with the failed read.
  if (read_error) {
    ReadFailed();
    input_count = 0;
    return -1;
  }
  // Deciphered in place before anything is handed out or counted.
  if (decipher_input && input_count > 0) cipher.Apply(input.data(), input_count, options.key);
  if (input_count == 0) {
    // A refused end returns 1 rather than -1, so the caller still gets a byte while the stop takes
    // effect.
    if (accept_end || end_of_input_accepted) return -1;
    Fail(Status::kTruncated);
    return 1;
  }
  bytes_read += input_count;
  // Starts at 1 because input[0] is returned directly.
  input_position = 1;
  ShowProgress(ProgressKind::kReading);
  return input[0];
}

void IoContext::ReadFailed() {
  // Never taken as the end of the file: a short copy must not pass for a whole one. Once
  // the stream is stopped (an interrupt), the reads it still tries are nobody's concern.
  if (Stopped()) return;
  Fail(Status::kReadFailed);
}

void IoContext::Fail(Status status) {
  Report(status);
  // Report runs first; only the first failure is stored.
  if (failure == Status::kDone) failure = status;
  Stop();
}

void IoContext::FlushOutput() {
  if (output_count == 0) return;
  if (Stopped()) {
    output_count = 0;  // the output is abandoned; keep later puts inside the buffer
    return;
  }
  // Enciphering is in place and happens only on the way to the sink.
  if (options.encipher) cipher.Apply(output.data(), output_count, options.key);
  WriteBuffer(output.data(), output_count);
  bytes_written += output_count;
  output_count = 0;
}

void IoContext::PutBytes(const std::uint8_t* bytes, std::size_t count) {
  while (count > 0 && !Stopped()) {
    // For example, with 16000 bytes buffered, a copy of 1000 bytes puts 384, flushes, then puts
    // 616.
    const std::size_t slice = std::min(count, kOutputBufferSize - output_count);
    std::copy_n(bytes, slice, &output[output_count]);
    output_count += slice;
    bytes += slice;
    count -= slice;
    if (output_count == kOutputBufferSize) FlushOutput();
  }
}

void IoContext::FlushWindowRange(std::size_t start, std::size_t count) {
  if (Stopped() || count == 0) return;
  // A write-behind sink keeps its own CRC over these bytes.
  if (write_behind == nullptr) UpdateCrc(&window[start], count);
  WriteBuffer(&window[start], count);
  bytes_written += count;
}

void IoContext::WriteOutput(const std::uint8_t* bytes, std::size_t count) {
  if (Stopped() || count == 0) return;
  // These bytes are left out of the write-behind sink's CRC.
  if (write_behind != nullptr) write_behind->SkipCrc();
  WriteBuffer(bytes, count);
  bytes_written += count;
}

void IoContext::WriteBuffer(const std::uint8_t* bytes, std::size_t count) {
  if (Stopped()) return;
  while (count > 0) {
    const long n = sink != nullptr ? sink->Write(bytes, count) : -1;
    if (n <= 0) break;  // failed, or no progress: the disk is full
    bytes += n;
    count -= static_cast<std::size_t>(n);
  }
  // Any remainder means the sink failed or stopped taking bytes.
  if (count == 0) return;
  WriteFailed();
}

void IoContext::WriteFailed() {
  disk_full = true;
  Tell(Status::kWriteFailed);  // not Report: it would settle the output again
  if (failure == Status::kDone) failure = Status::kWriteFailed;
  Stop();
}

bool IoContext::SettleOutput() {
  if (write_behind == nullptr) return true;
  if (disk_full) return false;  // already told
  // A failed Drain is reported here, once, through WriteFailed.
  if (write_behind->Drain()) return true;
  WriteFailed();
  return false;
}

void IoContext::Report(Status status) {
  if (SettleOutput()) Tell(status);
}

std::uint32_t IoContext::UpdateCrc(const std::uint8_t* bytes, std::size_t count) {
  if (write_behind != nullptr) {
    // Settling first makes the sink's CRC cover everything it was given.
    SettleOutput();
    if (bytes == nullptr) write_behind->ResetCrc();
    return bytes == nullptr ? 0 : write_behind->Crc();
  }
  if (bytes == nullptr) {
    crc_register = 0xFFFFFFFFu;
    return 0;
  }
  // The register is stored inverted, so the start value 0xFFFFFFFF gives Crc32 a start of 0; with
  // count 0 the current CRC comes back unchanged.
  crc_register = ~Crc32(~crc_register, bytes, count);
  return ~crc_register;
}

}  // namespace engine
