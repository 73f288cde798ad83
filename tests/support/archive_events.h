// The archive readers' events for tests: the explorer's own boxes, so that the scripted host
// records every question and report as the user would see it.
#pragma once

#include "archives/common/add_options.h"
#include "archives/common/events.h"
#include "archives/common/extract_options.h"

namespace testing_support {

archives::Events& Boxes();

// An extraction into the current directory with the archive settings as they stand.
archives::ExtractOptions HereWithSettings();
// An add with the archive settings as they stand.
archives::AddOptions AddWithSettings();

}  // namespace testing_support
