/*
 * Holds the one settings record shared by the whole program, and puts back its defaults.
 */
#include "archives/common/archive_settings.h"

namespace archives {

ArchiveSettings archive_settings;

void ResetArchiveSettings() { archive_settings = ArchiveSettings{}; }

}  // namespace archives
