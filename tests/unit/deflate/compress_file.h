// Runs the compressor over real files the way the container writer does, and wraps the raw
// stream in the smallest gzip member so that peer tools can check it.
#pragma once

#include <cstdint>
#include <string>

namespace deflate_test {

struct Compressed {
  int result = -1;  // what Deflate returned
  std::uint8_t extra_flags = 0;
  std::string stream;     // the raw deflate stream written
  std::uint32_t crc = 0;  // running CRC-32 after the run
  std::uint64_t bytes_read = 0;
};

// Engine, treatment state, progress and script back to their start for a compression of
// `input_path` into `output_path`, as the driver leaves them (no file opened yet).
void ResetForCompression(const std::string& input_path, const std::string& output_path);

// Compresses the file `input_path` at `level` into `stream_path` (engine state reset first).
Compressed CompressFile(const std::string& input_path, const std::string& stream_path, int level);

// `bytes` written to a scratch file of `dir` and compressed.
Compressed CompressBytes(const std::string& dir, const std::string& bytes, int level);

// The compressor on the treatment's engine context, as the container writer runs it:
// prepares a stream at `level` (reading the first window), then compresses the rest
// (0, or 1 when abort_state became 1).
void DeflateInit(int level, std::uint8_t& extra_flags);
int Deflate();

// A gzip member around `c.stream`: no name, time 0, OS 3, CRC-32 and size at the end.
std::string GzipMember(const Compressed& c);

}  // namespace deflate_test
