// `brivana -l` on a compressed file: one that holds an archive (a compressed TAR, ZIP or
// ARJ) lists its members as any archive; any other gets the table of its compressed and
// uncompressed sizes, the saving and the name it restores to, as the peer tools print it.
#pragma once

#include <iosfwd>
#include <string>

#include "common/dialogue.h"
#include "common/settings.h"

namespace shell {

// 0 done, 1 when the file cannot be read or restored (said on standard error).
int ListCompressedFile(const common::Settings& settings, const std::string& path,
                       common::Dialogue& dialogue, std::ostream& out);

}  // namespace shell
