#include <string>

#include "archives/zip/zip_internal.h"
#include "platform/host.h"

namespace zip {

void ShowArchiveError(std::string_view text) {
  host::ShowBox(host::Owner::kExplorer, kZipErrorCaption,
                std::string(text) + "\n" + zip_reader.archive_path,
                host::kBoxOk | host::kBoxIconWarning);
}

void ShowMemberError(std::string_view member_name, std::string_view text) {
  host::ShowBox(host::Owner::kExplorer, kZipErrorCaption,
                std::string(member_name) + "\n" + std::string(text),
                host::kBoxOk | host::kBoxIconWarning);
}

}  // namespace zip
