#include "compress_file.h"

#include "engine/deflate.h"
#include "engine/io.h"
#include "platform/files.h"
#include "platform/host.h"
#include "scripted_host.h"
#include "shell/progress.h"
#include "test_files.h"
#include "treatment/state.h"

namespace deflate_test {
namespace {

void PutLittleEndian(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

}  // namespace

void ResetForCompression(const std::string& input_path, const std::string& output_path) {
  treatment::ResetTreatmentState();
  engine::ResetIo();
  shell::progress = shell::ProgressState{};
  scripted::Reset();
  treatment::state.input_name.Set(input_path);
  treatment::state.output_name.Set(output_path);
  files::FileStatus status;
  files::Stat(input_path, status);
  engine::io.input_size = static_cast<std::uint64_t>(status.size);
  engine::UpdateCrc(nullptr, 0);
}

Compressed CompressFile(const std::string& input_path, const std::string& stream_path, int level) {
  ResetForCompression(input_path, stream_path);
  engine::io.input_fd = files::OpenRead(input_path);
  engine::io.output_fd = files::CreateTruncate(stream_path);

  Compressed c;
  engine::DeflateInit(level, c.extra_flags);
  c.result = engine::Deflate();
  engine::FlushOutput();
  c.crc = engine::UpdateCrc(engine::io.window.data(), 0);
  c.bytes_read = engine::io.bytes_read;
  files::Close(engine::io.input_fd);
  if (engine::io.output_fd >= 0) files::Close(engine::io.output_fd);
  engine::io.input_fd = engine::io.output_fd = -1;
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
