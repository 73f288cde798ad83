/*
 * Implements the split tests' helpers. ReadRawPiece and WriteRawPiece read and write pieces by
 * byte offset, apart from the split code. The fixture resets the scripted host for each test and
 * points the temporary directory at temp_, so joins land where JoinedPath looks.
 */
#include "split_fixture.h"

#include <cstdlib>

#include "platform/host.h"
#include "split/split.h"

namespace split_testing {
namespace {

int Byte(const std::string& bytes, std::size_t offset) {
  // Going through unsigned char gives values from 0 to 255, unlike ParseHeader's signed reading,
  // so a count byte of 200 reads here as 200.
  return static_cast<unsigned char>(bytes.at(offset));
}

}  // namespace

RawPiece ReadRawPiece(const std::string& path) {
  const std::string bytes = testing_support::ReadFile(path);
  RawPiece piece;
  // A file shorter than the 266-byte header is reported as a test failure and yields an empty
  // RawPiece.
  if (bytes.size() < 266) {
    ADD_FAILURE() << path << " is shorter than a piece header";
    return piece;
  }
  piece.signature = bytes.substr(0, 4);
  const std::string field = bytes.substr(4, 260);
  piece.name = field.substr(0, field.find('\0'));
  // Every byte in the field after the name must be zero, matching the padding BuildHeader writes.
  EXPECT_EQ(field.find_first_not_of('\0', piece.name.size()), std::string::npos)
      << "the name field is not zero after the name in " << path;
  piece.piece_number = Byte(bytes, 264);
  piece.piece_count = Byte(bytes, 265);
  piece.data = bytes.substr(266);
  return piece;
}

void WriteRawPiece(const std::string& path, const std::string& name, int piece_number,
                   int piece_count, const std::string& data) {
  // The zero-filled buffer gives the name field its padding. The numbers are stored as single
  // bytes, so values beyond a byte wrap.
  std::string bytes(266, '\0');
  bytes.replace(0, 4, "SP26");
  bytes.replace(4, name.size(), name);
  bytes[264] = static_cast<char>(piece_number);
  bytes[265] = static_cast<char>(piece_count);
  testing_support::WriteFile(path, bytes + data);
}

void SplitTest::SetUp() {
  scripted::Reset();
  temp_override_.emplace(temp_.path());
}

// TearDown runs before the TempDir members are destroyed, so the override ends while its directory
// still exists.
void SplitTest::TearDown() { temp_override_.reset(); }

std::string SplitTest::JoinedPath(const std::string& name) const {
  return temp_.path() + host::PathSeparator() + name;
}

}  // namespace split_testing
