#include "compress_file.h"

#include <memory>

#include "engine/deflate.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "shell/progress.h"
#include "test_files.h"
#include "treatment/engine_link.h"
#include "treatment/state.h"

namespace deflate_test {
namespace {

void PutLittleEndian(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// One compressor for the test program: its state is large.
engine::Deflater& TreatmentDeflater() {
  static const auto deflater = std::make_unique<engine::Deflater>(treatment::engine_link.io);
  return *deflater;
}

}  // namespace

void DeflateInit(int level, std::uint8_t& extra_flags) {
  TreatmentDeflater().Reset(level, extra_flags);
}

int Deflate() {
  return TreatmentDeflater().Run() == engine::Status::kDone ? 0 : 1;
}

void ResetForCompression(const std::string& input_path, const std::string& output_path) {
  treatment::ResetTreatmentState();
  treatment::ResetEngineLink();
  shell::progress = shell::ProgressState{};
  scripted::Reset();
  treatment::state.input_name.Set(input_path);
  treatment::state.output_name.Set(output_path);
  files::FileStatus status;
  files::Stat(input_path, status);
  treatment::engine_link.io.input_size = static_cast<std::uint64_t>(status.size);
  treatment::engine_link.io.UpdateCrc(nullptr, 0);
}

Compressed CompressFile(const std::string& input_path, const std::string& stream_path, int level) {
  ResetForCompression(input_path, stream_path);
  treatment::engine_link.input.fd = files::OpenRead(input_path);
  treatment::engine_link.output.fd = files::CreateTruncate(stream_path);

  Compressed c;
  deflate_test::DeflateInit(level, c.extra_flags);
  c.result = deflate_test::Deflate();
  treatment::engine_link.io.FlushOutput();
  c.crc = treatment::engine_link.io.UpdateCrc(treatment::engine_link.io.window.data(), 0);
  c.bytes_read = treatment::engine_link.io.bytes_read;
  files::Close(treatment::engine_link.input.fd);
  if (treatment::engine_link.output.fd >= 0) files::Close(treatment::engine_link.output.fd);
  treatment::engine_link.input.fd = treatment::engine_link.output.fd = -1;
  if (testing_support::FileExists(stream_path)) c.stream = testing_support::ReadFile(stream_path);
  return c;
}

Compressed CompressBytes(const std::string& dir, const std::string& bytes, int level) {
  const std::string input = dir + host::PathSeparator() + "input.bin";
  testing_support::WriteFile(input, bytes);
  return CompressFile(input, dir + host::PathSeparator() + "stream.raw", level);
}

std::string GzipMember(const Compressed& c) {
  std::string out = {'\x1f', '\x8b', '\x08', '\x00', 0, 0, 0, 0, static_cast<char>(c.extra_flags),
                     '\x03'};
  out += c.stream;
  PutLittleEndian(out, c.crc);
  PutLittleEndian(out, static_cast<std::uint32_t>(c.bytes_read));
  return out;
}

}  // namespace deflate_test
