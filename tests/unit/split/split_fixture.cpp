#include "split_fixture.h"

#include <cstdlib>

#ifdef _WIN32
#include <windows.h>
#endif

#include "platform/host.h"
#include "split/split.h"

namespace split_testing {
namespace {

#ifdef _WIN32
constexpr const char* kTempVariable = "TMP";  // GetTempPathA looks at TMP first

std::optional<std::string> GetVariable() {
  char buffer[MAX_PATH + 1];
  const DWORD n = GetEnvironmentVariableA(kTempVariable, buffer, sizeof buffer);
  if (n == 0 || n > MAX_PATH) return std::nullopt;
  return std::string(buffer, n);
}
void SetVariable(const std::optional<std::string>& value) {
  SetEnvironmentVariableA(kTempVariable, value ? value->c_str() : nullptr);
}
#else
constexpr const char* kTempVariable = "TMPDIR";

std::optional<std::string> GetVariable() {
  const char* value = std::getenv(kTempVariable);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}
void SetVariable(const std::optional<std::string>& value) {
  if (value)
    ::setenv(kTempVariable, value->c_str(), 1);
  else
    ::unsetenv(kTempVariable);
}
#endif

int Byte(const std::string& bytes, std::size_t offset) {
  return static_cast<unsigned char>(bytes.at(offset));
}

}  // namespace

RawPiece ReadRawPiece(const std::string& path) {
  const std::string bytes = testing_support::ReadFile(path);
  RawPiece piece;
  if (bytes.size() < 266) {
    ADD_FAILURE() << path << " is shorter than a piece header";
    return piece;
  }
  piece.signature = bytes.substr(0, 4);
  const std::string field = bytes.substr(4, 260);
  piece.name = field.substr(0, field.find('\0'));
  EXPECT_EQ(field.find_first_not_of('\0', piece.name.size()), std::string::npos)
      << "the name field is not zero after the name in " << path;
  piece.piece_number = Byte(bytes, 264);
  piece.piece_count = Byte(bytes, 265);
  piece.data = bytes.substr(266);
  return piece;
}

void WriteRawPiece(const std::string& path, const std::string& name, int piece_number,
                   int piece_count, const std::string& data) {
  std::string bytes(266, '\0');
  bytes.replace(0, 4, "SP26");
  bytes.replace(4, name.size(), name);
  bytes[264] = static_cast<char>(piece_number);
  bytes[265] = static_cast<char>(piece_count);
  testing_support::WriteFile(path, bytes + data);
}

void SplitTest::SetUp() {
  scripted::Reset();
  split::Reset();
  saved_temp_variable_ = GetVariable();
  SetVariable(temp_.path());
}

void SplitTest::TearDown() {
  SetVariable(saved_temp_variable_);
}

std::string SplitTest::JoinedPath(const std::string& name) const {
  return temp_.path() + host::PathSeparator() + name;
}

}  // namespace split_testing
