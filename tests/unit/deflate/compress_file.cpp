/*
 * Runs the engine's compressor over a real file on the shared test treatment context, and wraps
 * its raw output in a gzip member. ResetForCompression rebuilds one compressor, bound to that
 * context's I/O, and must run before DeflateInit and Deflate, which dereference it. CompressFile
 * takes the order reset, open files, init, run, flush, then reads back the CRC, byte count and
 * written stream.
 */
#include "compress_file.h"

#include <memory>

#include "engine/deflate.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "test_files.h"
#include "engine_treatment.h"

namespace deflate_test {
namespace {

// Four bytes, least significant first, as the gzip trailer stores its CRC-32 and size.
void PutLittleEndian(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The compressor bound to the current treatment's buffers, made again with each treatment.
std::unique_ptr<engine::Deflater>& CurrentDeflater() {
  // Empty until the first ResetForCompression, so a call through TreatmentDeflater before that
  // dereferences null.
  static std::unique_ptr<engine::Deflater> deflater;
  return deflater;
}

engine::Deflater& TreatmentDeflater() { return *CurrentDeflater(); }

}  // namespace

void DeflateInit(int level, std::uint8_t& extra_flags) {
  TreatmentDeflater().Reset(level, extra_flags);
}

int Deflate() {
  // Any status other than kDone counts as failure and gives 1.
  return TreatmentDeflater().Run() == engine::Status::kDone ? 0 : 1;
}

void ResetForCompression(const std::string& input_path, const std::string& output_path) {
  // Dropped before the treatment is reset, so that no compressor stays bound to the context while
  // it is rebuilt.
  CurrentDeflater().reset();
  testing_support::ResetEngineTreatment();
  CurrentDeflater() = std::make_unique<engine::Deflater>(testing_support::EngineTreatment().io);
  scripted::Reset();
  testing_support::EngineTreatment().state.input_name.Set(input_path);
  testing_support::EngineTreatment().state.output_name.Set(output_path);
  files::FileStatus status;
  files::Stat(input_path, status);
  testing_support::EngineTreatment().io.input_size = static_cast<std::uint64_t>(status.size);
  testing_support::EngineTreatment().io.UpdateCrc(nullptr, 0);
}

Compressed CompressFile(const std::string& input_path, const std::string& stream_path, int level) {
  ResetForCompression(input_path, stream_path);
  testing_support::EngineTreatment().input.fd = files::OpenRead(input_path);
  testing_support::EngineTreatment().output.fd = files::CreateTruncate(stream_path);

  Compressed c;
  deflate_test::DeflateInit(level, c.extra_flags);
  c.result = deflate_test::Deflate();
  // Flushed first so the stream file holds every written byte before it is read back below.
  testing_support::EngineTreatment().io.FlushOutput();
  // An update of zero length yields the running CRC-32 without changing it.
  c.crc = testing_support::EngineTreatment().io.UpdateCrc(testing_support::EngineTreatment().io.window.data(), 0);
  c.bytes_read = testing_support::EngineTreatment().io.bytes_read;
  files::Close(testing_support::EngineTreatment().input.fd);
  if (testing_support::EngineTreatment().output.fd >= 0) files::Close(testing_support::EngineTreatment().output.fd);
  testing_support::EngineTreatment().input.fd = testing_support::EngineTreatment().output.fd = -1;
  if (testing_support::FileExists(stream_path)) c.stream = testing_support::ReadFile(stream_path);
  return c;
}

Compressed CompressBytes(const std::string& dir, const std::string& bytes, int level) {
  const std::string input = dir + host::PathSeparator() + "input.bin";
  testing_support::WriteFile(input, bytes);
  return CompressFile(input, dir + host::PathSeparator() + "stream.raw", level);
}

std::string GzipMember(const Compressed& c) {
  // Magic, deflate method, no flags, time 0, the compressor's extra flags, OS 3.
  std::string out = {'\x1f', '\x8b', '\x08', '\x00', 0, 0, 0, 0, static_cast<char>(c.extra_flags),
                     '\x03'};
  out += c.stream;
  PutLittleEndian(out, c.crc);
  PutLittleEndian(out, static_cast<std::uint32_t>(c.bytes_read));
  return out;
}

}  // namespace deflate_test
