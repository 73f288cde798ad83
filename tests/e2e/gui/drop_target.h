// A window of the driver that accepts OLE drops and records the dropped file names.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace driver {

// Creates the target at the screen rectangle; each drop appends its names to `names`.
HWND CreateDropTarget(std::vector<std::string>& names, int x, int y, int width, int height);
void DestroyDropTarget(HWND window);

}  // namespace driver
