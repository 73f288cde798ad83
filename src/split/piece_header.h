// The header at the start of every piece file, and the names of the pieces.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace split {

inline constexpr std::size_t kSignatureOffset = 0;
inline constexpr std::size_t kSignatureSize = 4;
inline constexpr std::size_t kNameOffset = 4;
inline constexpr std::size_t kNameSize = 260;
inline constexpr std::size_t kPieceNumberOffset = 264;
inline constexpr std::size_t kPieceCountOffset = 265;
inline constexpr std::size_t kHeaderSize = 266;
static_assert(kNameOffset + kNameSize == kPieceNumberOffset);
static_assert(kPieceCountOffset + 1 == kHeaderSize);

// The number fields are single bytes read as signed values.
inline constexpr int kMaxPieces = 127;

inline constexpr char kSignature[] = "SP26";
static_assert(sizeof(kSignature) - 1 == kSignatureSize);

using HeaderBytes = std::array<unsigned char, kHeaderSize>;

struct PieceHeader {
  std::string name;      // as stored: up to the first zero of the name field
  int piece_number = 0;  // 1 for the first piece
  int piece_count = 0;   // pieces in the set; 0 for an empty source file
};

// All 266 bytes: signature, the name (cut to 259 bytes so it stays zero-terminated), the
// two numbers.
HeaderBytes BuildHeader(std::string_view name, int piece_number, int piece_count);

// False when the bytes do not start with the signature.
bool ParseHeader(const HeaderBytes& bytes, PieceHeader& header);

inline constexpr const char* kPieceNameFormat = "%s%u.spt";

// The name of a piece from the source's name and the piece number.
std::string PieceName(std::string_view source, unsigned piece_number);

// The text after the last separator of a path.
std::string_view BaseName(std::string_view path);

// The text up to and including the last separator of a path; empty when there is none.
std::string_view DirectoryPart(std::string_view path);

}  // namespace split
