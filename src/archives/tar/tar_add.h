// Creating archives and adding files and directory trees to them in place.
#pragma once

#include <string>

#include "archives/tar/tar_archive.h"

namespace tar {

// A new archive: one record of zero bytes.
void TarCreateArchive(archives::Session& session, const std::string& archive_path,
                      archives::Events& events);
// Adds the file or directory `path` ('/' between its components) after the last member, its
// names stored as `options` say. New names are made unique against `entries`, and announced
// there and counted in the session. Nothing happens while the session's `archive_invalid` is
// set.
void TarAddPath(archives::Session& session, const std::string& archive_path,
                const std::string& path, archives::EntryList& entries, archives::AddOptions options,
                archives::Events& events);
// One file, or one directory with everything below it.
void AddFile(Operation& op, const std::string& path);

}  // namespace tar
