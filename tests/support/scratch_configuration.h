// Points the program's configuration file at a fresh place for one test: a scratch folder
// natively, the program's own INI file (emptied) on Windows.
#pragma once

#include "test_files.h"

namespace testing_support {

void UseScratchConfiguration(const TempDir& dir);

}  // namespace testing_support
