// Output naming: the compressed suffix, its removal on restore, .tar to .tgz and back, and
// the shortening of a name that the file system truncated.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/files.h"

namespace treatment {

inline constexpr const char* kCompressedSuffix = "z";
inline constexpr const char* kLongExtension = ".bvz";
// Shown when a name does not fit the 260-byte path buffer.
inline constexpr const char* kNameTooLongText = " File name too long ! ";

// Where a known compressed suffix begins in `name`, looking only at its last five
// characters; nothing when none is there.
std::optional<std::size_t> FindCompressedSuffix(const std::string& name);

// Treatment::DeriveOutputName fills the output name from the input name for the current
// direction; false when the name would not fit the path buffer (a cut name could be another
// file). A restore of one of today's formats (`kind`, archives/classify.h) first looks for
// their suffixes: ".xz", ".lzma", ".bz2", ".bz" and ".zst" are cut off, ".txz", ".tlz",
// ".tbz", ".tbz2" and ".tzst" become ".tar"; a name with none of them follows the rules of
// the gzip family. Treatment::ShortenName shortens a name by one step: 0, or 1 when it
// cannot be shortened (already reported).

// The name a restore gives the file `input` of `kind` (archives/classify.h) before the name
// stored in it is looked at: the rules of Treatment::DeriveOutputName below. A name with no
// known suffix stays as it is.
std::string RestoredName(const std::string& input, std::string_view kind);

// True when the file system silently cut the last character of `name` when it created
// the file whose status is `status`.
bool NameWasTruncated(const std::string& name, const files::FileStatus& status);

// Device, inode, mode, owner, group, size and the three times are all equal.
bool SameFile(const files::FileStatus& a, const files::FileStatus& b);

// Position just after the last path separator (0 when there is none).
std::size_t BaseNameStart(const std::string& path);

}  // namespace treatment
