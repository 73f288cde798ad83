/*
 * Provides scratch folders, whole-file I/O and deterministic test data. TempDir makes a uniquely
 * named folder and deletes it recursively on destruction, and the generators build reproducible
 * byte strings that CompressionSamples bundles into named round-trip inputs.
 */
#include "test_files.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>

#include "platform/host.h"

namespace testing_support {

TempDir::TempDir() {
  // Shared by all TempDirs in the process, so two folders created within the same clock tick still
  // get distinct names.
  static std::atomic<int> counter{0};
  const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
  std::string base = host::TempDirectory();
  // Fallback when the host gives no folder; the separator is added because the name is appended
  // straight after base.
  if (base.empty()) base = std::filesystem::temp_directory_path().string() + host::PathSeparator();
  path_ = base + "brivana-test-" + std::to_string(stamp) + "-" + std::to_string(counter++);
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  // Read-only members would stop the removal on Windows.
  for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    // Errors go to ec and are ignored, so the destructor never throws and cleanup goes as far as
    // it can.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ec);
  }
  std::filesystem::remove_all(path_, ec);
}

std::string TempDir::File(const std::string& name) const {
  return path_ + host::PathSeparator() + name;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + path);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + path);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

bool FileExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(path, ec);
}

std::int64_t LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm local{};
  local.tm_year = year - 1900;
  local.tm_mon = month - 1;
  local.tm_mday = day;
  local.tm_hour = hour;
  local.tm_min = minute;
  local.tm_sec = second;
  // -1 lets mktime decide whether daylight saving applies; e.g. 2004-02-29 gives tm_year 104 and
  // tm_mon 1.
  local.tm_isdst = -1;
  return static_cast<std::int64_t>(std::mktime(&local));
}

std::string FixturePath(const std::string& relative) {
  return std::string(BRIVANA_FIXTURE_DIR) + "/" + relative;
}

std::string TextBytes(std::size_t size, std::uint32_t seed) {
  static const char* const kWords[] = {"the ", "quick ", "brown ", "fox ", "jumps ", "over ",
                                       "lazy ", "dog ", "and ", "compression ", "window ",
                                       "deflate\n", "tree ", "bits ", "of ", "data\n"};
  std::mt19937 rng(seed);
  std::string out;
  out.reserve(size);
  while (out.size() < size) out += kWords[rng() % 16];
  // The last word usually overshoots, so the string is cut back to exactly size; the same seed
  // always gives the same text.
  out.resize(size);
  return out;
}

std::string RandomBytes(std::size_t size, std::uint32_t seed) {
  std::mt19937 rng(seed);
  std::string out(size, '\0');
  for (auto& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

void PutLittleEndian16(std::string& out, std::uint32_t value) {
  // Low byte first: 0x1234 appends 0x34 then 0x12.
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>((value >> 8) & 0xFF);
}

void PutLittleEndian32(std::string& out, std::uint32_t value) {
  PutLittleEndian16(out, value & 0xFFFF);
  PutLittleEndian16(out, value >> 16);
}

std::string BinaryBytes(std::size_t size) {
  std::string binary;
  for (std::uint32_t i = 0; binary.size() < size; ++i) {
    // The product wraps modulo 2^32 and is shifted by 0 to 12 bits; its four bytes are appended in
    // the host's byte order.
    const std::uint32_t v = i * 2654435761u >> (i % 13);
    binary.append(reinterpret_cast<const char*>(&v), 4);
    // Every seventh step (i = 0, 7, 14, ...) adds twelve zero bytes.
    if (i % 7 == 0) binary.append(12, '\0');
  }
  binary.resize(size);
  return binary;
}

// large.txt is 200000 + 3000 + 100000 = 303000 bytes, with an incompressible stretch between two
// runs of text.
std::vector<Sample> CompressionSamples() {
  return {{"text.txt", TextBytes(50000, 3)},
          {"binary.bin", BinaryBytes(40000)},
          {"random.bin", RandomBytes(70000, 5)},
          {"empty.txt", ""},
          {"one.txt", "x"},
          {"large.txt", TextBytes(200000, 7) + RandomBytes(3000, 8) + TextBytes(100000, 9)}};
}

}  // namespace testing_support
