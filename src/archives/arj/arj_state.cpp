#include "archives/arj/arj.h"

#include "platform/files.h"

namespace arj {

ArjState state;

void ResetArjState() {
  if (state.archive_fd >= 0) files::Close(state.archive_fd);
  if (state.output_fd >= 0) files::Close(state.output_fd);
  state = ArjState{};
}

}  // namespace arj
