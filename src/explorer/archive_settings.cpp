/*
 * Holds the shared archive switches; the reset restores every default.
 */
#include "explorer/archive_settings.h"

namespace explorer {

ArchiveSettings archive_settings;

void ResetArchiveSettings() {
  archive_settings = ArchiveSettings{};
}

}  // namespace explorer
