#include "engine/container.h"

#include <string>

#include "archives/common/safe_name.h"
#include "engine/cipher.h"
#include "engine/deflate.h"
#include "engine/inflate.h"
#include "engine/io.h"
#include "engine/legacy.h"
#include "platform/host.h"
#include "shell/settings.h"
#include "treatment/driver.h"
#include "treatment/naming.h"
#include "treatment/state.h"

namespace engine {

ContainerState container;

namespace {

using treatment::state;

constexpr std::uint8_t kMagic0 = 0x1F;
constexpr std::uint8_t kMagicGzip = 0x8B;
constexpr std::uint8_t kMagicOldGzip = 0x9E;
constexpr std::uint8_t kMagicPack = 0x1E;
constexpr std::uint8_t kMagicLzw = 0x9D;
constexpr std::uint8_t kMagicLzh = 0xA0;

constexpr std::uint8_t kFlagHeaderCrc = 0x02;
constexpr std::uint8_t kFlagExtra = 0x04;
constexpr std::uint8_t kFlagName = 0x08;
constexpr std::uint8_t kFlagComment = 0x10;
constexpr std::uint8_t kFlagEnciphered = 0x20;
constexpr std::uint8_t kFlagsReserved = 0xC0;

constexpr std::uint8_t kOsByte = 11;
constexpr std::size_t kTimeFieldSize = 4;
constexpr std::size_t kHeaderCrcSize = 2;
constexpr std::size_t kStoredNameKept = 1024;  // longer names cannot fit a path anyway

constexpr const char* kUnknownMethodText = " Unknow compression method ,  Abort !";
constexpr const char* kNotOurFormat = " This file has not a Brivana format ";
constexpr const char* kCannotDecompress = " Impossible to decompress Abort ! ";
constexpr const char* kIgnoreError = " decompression ok , ignore error  !";
constexpr const char* kEmptyKeyText =
    "An empty key cannot restore anything:\nthe previous key is kept.";
constexpr const char* kCutHeaderCaption = "ERROR when decompress";
constexpr const char* kCutHeaderText =
    "Brivana alert message :\n compressed data not valid I \nImpossible to decompress \n\n"
    "ERRORS in the file : \n";

bool Aborted() {
  return state.abort_state == treatment::kAbortError;
}

void PutWord(std::uint32_t value) {
  PutShort(static_cast<std::uint16_t>(value & 0xFFFF));
  PutShort(static_cast<std::uint16_t>(value >> 16));
}

// Skips `count` header bytes; false when the input ended.
bool SkipBytes(std::size_t count) {
  for (std::size_t i = 0; i < count && !Aborted(); ++i) NextInputByte();
  return !Aborted();
}

// Reads a zero-terminated field, keeping at most `keep` bytes of it.
bool ReadZeroTerminated(std::string* kept, std::size_t keep) {
  for (;;) {
    const int byte = NextInputByte();
    if (Aborted()) return false;
    if (byte == 0) return true;
    if (kept != nullptr && kept->size() < keep) kept->push_back(static_cast<char>(byte));
  }
}

// A header cut short before any output exists would otherwise end the file silently. (An
// interrupted treatment stops here too, with input still buffered: nothing to report.)
int RefuseCutHeader() {
  const bool input_ended = io.input_position >= io.input_count;
  if (input_ended && !state.abandon_handled && !state.remove_output) {
    host::ShowBox(host::Owner::kMainWindow, kCutHeaderCaption,
                  std::string(kCutHeaderText) + state.input_name.str(),
                  host::kBoxOk | host::kBoxIconWarning);
  }
  treatment::SetAbortState(treatment::kAbortError);
  return kHeaderRefused;
}

// The key prompt of an enciphered file; false when it was cancelled.
bool AskKeyAndDecipher() {
  state.encrypted_input = true;
  const auto typed = host::AskKey(state.input_name.str(), shell::settings.key_text);
  if (!typed) return false;
  if (!shell::SetKeyText(*typed)) {
    treatment::ShowError(kEmptyKeyText);
    state.keep_input = true;
  }
  // The bytes already buffered were read in clear; from here on every fill is deciphered.
  DecipherBuffer(io.input.data(), io.input_count);
  return true;
}

// Puts the stored name in place of the last component of the output name.
void UseStoredName(const std::string& stored) {
  std::string name = safe_name::LastComponent(stored, safe_name::PlatformRules().windows_names);
  if (name.empty()) return;  // nothing usable: the derived name stays
  if (shell::settings.old_windows) {
    const std::size_t last_dot = name.rfind('.');
    for (std::size_t i = 0; i < name.size(); ++i)
      if (name[i] == '.' && i != last_dot) name[i] = '_';
  }
  const std::string output = state.output_name.str();
  std::size_t base = output.size();
  while (base > 0 && !host::IsPathSeparator(output[base - 1])) --base;
  if (!state.output_name.Set(output.substr(0, base) + name)) {
    treatment::ShowError(treatment::kNameTooLongText);
    state.keep_input = true;
    state.output_name.Set(output);
  }
}

int ReadGzipHeader() {
  const int method = NextInputByte();
  if (Aborted()) return RefuseCutHeader();
  if (method != kMethodDeflate) {
    treatment::ShowError(kUnknownMethodText);
    treatment::SetAbortState(treatment::kAbortError);
    return kHeaderRefused;
  }
  const int flags = NextInputByte();
  if (Aborted()) return RefuseCutHeader();
  if (flags & kFlagEnciphered) {
    if (container.member_count == 1) {
      if (!AskKeyAndDecipher()) {
        treatment::SetAbortState(treatment::kAbortError);
        return kHeaderRefused;
      }
    } else if (!state.encrypted_input) {
      // A later member cannot start a cipher stream that begins at file offset 68.
      host::LogAdd(kIgnoreError);
      return kHeaderNoMember;
    }
  }
  container.decoder = RestoreDeflateMember;
  if (flags & kFlagsReserved) {
    treatment::SetAbortState(treatment::kAbortError);
    return kHeaderRefused;
  }
  // The time field is not applied: the restored file takes the compressed file's own time.
  if (!SkipBytes(kTimeFieldSize + 2)) return RefuseCutHeader();  // + extra flags and OS
  if (flags & kFlagExtra) {
    const int low = NextInputByte();
    const int high = NextInputByte();
    if (Aborted() || !SkipBytes(static_cast<std::size_t>(low | (high << 8))))
      return RefuseCutHeader();
  }
  if (flags & kFlagName) {
    std::string stored;
    const bool first = container.member_count == 1;
    if (!ReadZeroTerminated(first ? &stored : nullptr, kStoredNameKept)) return RefuseCutHeader();
    if (first) UseStoredName(stored);
  }
  if ((flags & kFlagComment) && !ReadZeroTerminated(nullptr, 0)) return RefuseCutHeader();
  // RFC 1952 header CRC: accepted and skipped.
  if ((flags & kFlagHeaderCrc) && !SkipBytes(kHeaderCrcSize)) return RefuseCutHeader();
  container.method = kMethodDeflate;
  return container.method;
}

}  // namespace

void ResetContainer() {
  container = ContainerState{};
}

int WriteContainer(int input_fd, int output_fd) {
  io.input_fd = input_fd;
  io.output_fd = output_fd;
  io.output_count = 0;
  container.method = kMethodDeflate;
  PutByte(kMagic0);
  PutByte(kMagicGzip);
  PutByte(kMethodDeflate);
  PutByte(static_cast<std::uint8_t>(kFlagName | (EncipherSwitchOn() ? kFlagEnciphered : 0)));
  PutWord(container.time_stamp);
  UpdateCrc(nullptr, 0);
  if (Aborted()) return 1;
  std::uint8_t extra_flags = 0;
  DeflateInit(container.level, extra_flags);
  if (Aborted()) return 1;
  PutByte(extra_flags);
  PutByte(kOsByte);
  for (char c : safe_name::LastComponent(state.input_name.str(), false))
    PutByte(static_cast<std::uint8_t>(c));
  PutByte(0);
  Deflate();
  if (Aborted()) return 1;
  PutWord(UpdateCrc(io.window.data(), 0));
  PutWord(static_cast<std::uint32_t>(io.bytes_read));  // the size modulo 2^32
  FlushOutput();
  return Aborted() ? 1 : 0;
}

int ReadContainerHeader(int input_fd) {
  io.input_fd = input_fd;
  container.member_count += 1;
  container.method = -1;
  container.last_member = false;
  const bool first = container.member_count == 1;
  // After a good member an end of input is no error: it is simply the end.
  const int b0 = NextInputByte(!first);
  const int b1 = b0 < 0 ? -1 : NextInputByte(!first);
  if (b0 == kMagic0 && (b1 == kMagicGzip || b1 == kMagicOldGzip)) return ReadGzipHeader();
  if (b0 == kMagic0 && b1 == kMagicPack) {
    container.method = kMethodPack;
    container.decoder = RestorePack;
  } else if (b0 == kMagic0 && b1 == kMagicLzw) {
    container.method = kMethodLzw;
    container.decoder = RestoreLzw;
    container.last_member = true;
  } else if (b0 == kMagic0 && b1 == kMagicLzh) {
    container.method = kMethodLzh;
    container.decoder = RestoreLzh;
    container.last_member = true;
  }
  if (container.method >= 0) return container.method;
  if (first) {  // also a file too short to hold a signature
    host::LogAdd(kNotOurFormat);
    host::LogAdd(kCannotDecompress);
    treatment::SetAbortState(treatment::kAbortError);
    return kHeaderRefused;
  }
  host::LogAdd(kIgnoreError);
  return kHeaderNoMember;
}

bool MoreInput() {
  if (io.input_position < io.input_count) return true;
  if (FillInput(true) < 0) return false;
  io.input_position = 0;  // the byte stays for the next header
  return true;
}

}  // namespace engine
