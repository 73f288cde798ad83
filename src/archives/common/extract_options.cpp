/*
 * Joins a member's relative path onto the extraction destination, adding the platform separator
 * only when the destination does not already end in one.
 */
#include "archives/common/extract_options.h"

#include <cctype>

#include "archives/common/safe_name.h"
#include "platform/host.h"

namespace archives {

std::string InDestination(const ExtractOptions& options, const std::string& relative) {
  const std::string& destination = options.destination;
  const bool own_drive =
      relative.size() >= 2 && relative[1] == ':' &&
      std::isalpha(static_cast<unsigned char>(relative[0]));
  if (destination.empty() || own_drive) return relative;
  // Destination "out/" with "a/b" gives "out/a/b", and "out" with "a/b" gives "out", then the
  // separator, then "a/b".
  if (host::IsPathSeparator(destination.back())) return destination + relative;
  return destination + safe_name::PlatformRules().separator + relative;
}

}  // namespace archives
