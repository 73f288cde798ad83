// Raw deflate streams through the engine alone, in memory: for tests that look at the
// compressor's parse apart from the gzip container and the parallel blocks.
#pragma once

#include <string>

#include "engine/deflate.h"

namespace testing_support {

// One deflate stream of the whole of `input`.
std::string RawDeflate(const std::string& input, int level, engine::StringHash hash);

// The bytes `stream` restores to; a failed test where the stream does not end cleanly.
std::string RawInflate(const std::string& stream);

}  // namespace testing_support
