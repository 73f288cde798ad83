// Whether an output lands on the drive of its input: a full disk is then no reason to ask
// for another disk, only for another destination.
#pragma once

#include <string>

namespace common {

// Drive letters when both paths have one; otherwise (relative or POSIX paths, whose first
// characters say nothing) the devices of the input and of the output's directory. True when
// either cannot be examined.
bool SameDrive(const std::string& input, const std::string& output);

}  // namespace common
