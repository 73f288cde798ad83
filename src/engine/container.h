// The compressed-file container: a gzip member (RFC 1952) around a deflate stream, with
// flag 0x20 for a file whose bytes from offset 68 on are enciphered.
#pragma once

#include <cstdint>

namespace engine {

// A decoder of a member's data, installed by the header reader.
using Decoder = int (*)(int input_fd, int output_fd);

inline constexpr int kMethodLzw = 1;
inline constexpr int kMethodPack = 2;
inline constexpr int kMethodLzh = 3;
inline constexpr int kMethodDeflate = 8;

inline constexpr int kHeaderRefused = -1;   // abort_state is 1
inline constexpr int kHeaderNoMember = -2;  // a later member is not valid; earlier ones stand

struct ContainerState {
  int method = -1;
  int member_count = 0;
  bool last_member = false;
  Decoder decoder = nullptr;
  std::uint32_t time_stamp = 0;  // the input's modification time, written into the header
  int level = 6;                 // the compression level in effect
};

extern ContainerState container;

void ResetContainer();

// Writes one member: header, deflate stream of the whole input, CRC-32 and size.
// 0 on success, 1 when abort_state is or becomes 1.
int WriteContainer(int input_fd, int output_fd);

// Reads the header of the next member and selects its decoder. Returns the method number,
// kHeaderRefused or kHeaderNoMember.
int ReadContainerHeader(int input_fd);

// True when the input holds another byte after the current member.
bool MoreInput();

}  // namespace engine
