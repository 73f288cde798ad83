// What a codec or the container says about a stream: the outcome of a run, and the
// problems it reports at the moment they happen (see Events in io.h), so that the layer
// above can tell the user in the same order as they arose.
#pragma once

namespace engine {

enum class Status {
  kDone,
  kBadData,         // deflate: an invalid code set, code or stored length; the libraries'
                    // formats: damaged data or a failed check
  kBadBlockType,    // deflate: block type 3
  kNoMemory,        // decoding tables could not be allocated
  kTruncated,       // the input ended before the stream did
  kReadFailed,      // reading the input failed
  kWriteFailed,     // the output could not take the bytes (a full disk)
  kCrcMismatch,     // the trailer's CRC-32 differs from the restored bytes'
  kSizeMismatch,    // the trailer's length differs from the restored bytes'
  kKeyMismatch,     // an enciphered stream that is bad data or fails its CRC: a wrong key
  kStopped,         // stopped from outside (an interrupt, or a failure already reported)
  kCorruptInput,    // LZW: a code that names no string
  kBadTable,        // LZH: a code-length set that does not fill its table
  kBadTree,         // pack: a tree description that is not a code
  kUnknownFlags,    // LZW: reserved flag bits (decoding goes on)
  kLengthMismatch,  // pack: the restored length differs from the stored one (kept)
  kBadWidth,        // LZW: a code width above 16
  kUnknownMethod,   // gzip format: a method other than deflate
  kReservedFlags,   // gzip format: reserved flag bits
  kKeyCancelled,    // gzip format: the key prompt was cancelled
  kCutHeader,       // gzip format: the header ends with the input, before any output
  kNotOurFormat,    // the first member has no known signature
  kNoMoreMembers,   // a later member is not valid; the earlier ones stand
  kMemoryLimit,     // xz, lzma, zstd: the stream needs more memory than the set limit
};

}  // namespace engine
