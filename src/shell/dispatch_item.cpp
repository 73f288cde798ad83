// The one place where the drop zone meets the treatment driver.
#include "platform/host.h"
#include "shell/drop_zone.h"

namespace shell {

// Until the treatment driver is linked in, an item is only listed as received.
int DispatchItem(std::string& path) {
  host::LogClear();
  host::LogAdd("not treated (treatment not built yet): " + path);
  return 1;
}

}  // namespace shell
