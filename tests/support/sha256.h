// SHA-256, for comparing extracted files with the digests that the fixture notes give.
#pragma once

#include <string>

namespace testing_support {

// Lower-case hexadecimal digest of `bytes`.
std::string Sha256Hex(const std::string& bytes);

}  // namespace testing_support
