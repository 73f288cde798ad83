// What the files of the ZIP reader share among themselves.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "archives/zip/zip_reader.h"

namespace zip {

inline constexpr const char* kZipErrorCaption = "Brivana_ZIP error";

// A box "Brivana_ZIP error": `text`, a line break, then the archive path.
void ShowArchiveError(std::string_view text);
// A box "Brivana_ZIP error" about one member: its name, a line break, then `text`.
void ShowMemberError(std::string_view member_name, std::string_view text);

// The extension of a path from its last dot, in lower case ("" without a dot).
std::string LowerExtension(const std::string& path);

// The entry of a member as the listing yields it.
archives::Entry EntryOf(const Member& member);
// The listing line of a member.
std::string FormatListingLine(const Member& member);

// Extracts zip_reader.member, whose data starts at the archive's current position.
// 0 to go on with the walk, 1 when the walk must stop (a full disk has been reported).
int ExtractCurrentMember();

// The decoders. Each reads the member's data through the engine's input buffer (limited
// to the member by the read allowance) and never produces more than `limit` bytes.
void CopyStored(std::uint32_t limit);
void Unshrink(std::uint32_t limit);
void Unreduce(int factor, std::uint32_t limit);
void Explode(std::uint8_t flags, std::uint32_t limit);

}  // namespace zip
