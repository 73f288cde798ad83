// printf-style formatting into a string of any length, for the messages that carry paths.
#pragma once

#include <string>

namespace split {

#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
std::string
FormatText(const char* format, ...);

}  // namespace split
