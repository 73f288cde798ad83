/*
 * Binds each operation to its session, events and archive path; the archive closes a still-open
 * descriptor when it is destroyed.
 */
#include "archives/tar/tar_archive.h"

#include "platform/files.h"

namespace tar {

TarArchive::~TarArchive() {
  if (fd >= 0) files::Close(fd);
}

Operation::Operation(archives::Session& session, const std::string& path, archives::Events& events)
    : session(session), events(events) {
  archive.path = path;
}

}  // namespace tar
