/*
 * Closes whichever archive or output descriptor is still open when the walk's state is destroyed.
 */
#include "archives/arj/arj_state.h"

#include "platform/files.h"

namespace arj {

ArjState::~ArjState() {
  if (archive_fd >= 0) files::Close(archive_fd);
  if (output_fd >= 0) files::Close(output_fd);
}

}  // namespace arj
