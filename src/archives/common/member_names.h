// The stored names an extraction of chosen members takes: every member stored under exactly
// one of them is extracted, in one walk over the archive.
#pragma once

#include <functional>
#include <set>
#include <string>

namespace archives {

using MemberNames = std::set<std::string, std::less<>>;

}  // namespace archives
