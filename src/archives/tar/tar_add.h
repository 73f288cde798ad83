// Creating archives and adding files and directory trees to them in place.
#pragma once

#include <string>

#include "archives/tar/tar_archive.h"

namespace tar {

// A new archive: one record of zero bytes.
void TarCreateArchive(const std::string& archive_path, archives::Events& events);
// Adds the file or directory `path` ('/' between its components) after the last member, its
// names stored as `options` say. New names are made unique against `entries`, and announced
// there. Nothing happens while `archive_invalid` is set.
void TarAddPath(const std::string& archive_path, const std::string& path,
                archives::EntryList& entries, archives::AddOptions options,
                archives::Events& events);
// One file, or one directory with everything below it.
void AddFile(const std::string& path);

}  // namespace tar
