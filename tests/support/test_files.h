// File helpers for the tests: a scratch folder per test, whole-file reads and writes, and the
// path of a committed fixture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A fresh folder under the system's temporary directory, removed with everything in it when
// the object goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() joined with `name` by the platform's separator.
  std::string File(const std::string& name) const;

 private:
  std::string path_;
};

std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& bytes);
bool FileExists(const std::string& path);

// Seconds since 1970 of a local calendar time (as MS-DOS dates in ZIP and ARJ store it).
std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second);

// The committed fixture tests/fixtures/<relative> (relative uses '/').
std::string FixturePath(const std::string& relative);

// Deterministic bytes for round trips: text-like, binary-like or incompressible.
std::string TextBytes(std::size_t size, std::uint32_t seed = 1);
std::string RandomBytes(std::size_t size, std::uint32_t seed = 1);
std::string BinaryBytes(std::size_t size);

// Appends `value` as 2 or 4 little-endian bytes: for archive headers made by hand.
void PutLittleEndian16(std::string& out, std::uint32_t value);
void PutLittleEndian32(std::string& out, std::uint32_t value);

// Files for compression round trips: text, binary, incompressible, empty, one byte, and one
// larger than 32768 + 32506 bytes so that the compressor's window slides.
struct Sample {
  const char* name;
  std::string bytes;
};
std::vector<Sample> CompressionSamples();

}  // namespace testing_support
