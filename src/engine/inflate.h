// The inflate decoder (RFC 1951) and the restore step of a deflate member.
#pragma once

namespace engine {

// Decodes one deflate stream from the input buffer into the window (flushed every 32768
// bytes, CRC-32 updated). Returns 0, or the decoder's error code.
int Inflate();

// The restore step of a deflate member (after its header): inflate, then the CRC-32 and
// length check against the trailer. 0 when restored and verified, 1 otherwise (reported).
int RestoreDeflateMember(int input_fd, int output_fd);

}  // namespace engine
