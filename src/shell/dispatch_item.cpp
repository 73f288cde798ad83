// The one place where the drop zone meets the treatment driver.
#include "shell/drop_zone.h"
#include "treatment/driver.h"

namespace shell {

int DispatchItem(std::string& path) { return treatment::DispatchDroppedPath(path); }

}  // namespace shell
