// The TAR reader on arbitrary bytes, read from memory: the listing, the extraction of every
// member into the scratch folder (the current directory), the extraction of the first member
// by its name, then the search for the range its deletion would remove. The first byte
// chooses: bit 0 keep the members' directories, bit 1 pad the input with zero bytes to a
// whole record (so short seeds reach the members), bit 2 also locate the first member for a
// deletion. The range found must start inside the bytes and cover at least its header.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "archives/common/archive_input.h"
#include "archives/common/extract_options.h"
#include "archives/common/session.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "explorer/archive_boxes.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const std::uint8_t mode = data[0];
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if ((mode & 2) != 0 && bytes.size() < tar::kRecordSize) bytes.resize(tar::kRecordSize, 0);
  const std::string name = "fuzz.tar";  // what the reports call the bytes

  // The explorer's own answers: the silent host declines every question.
  explorer::ArchiveBoxes events;
  archives::Session session;
  archives::ExtractOptions options;
  options.keep_directories = (mode & 1) != 0;
  archives::EntryList entries;
  {
    archives::MemoryInput input(bytes.data(), bytes.size());
    tar::TarListArchive(session, input, name, entries, events);
  }
  {
    archives::MemoryInput input(bytes.data(), bytes.size());
    tar::TarExtractAll(session, input, name, options, events);
  }
  if (!entries.empty()) {
    const std::string member = entries.front().name;
    archives::MemoryInput input(bytes.data(), bytes.size());
    tar::TarExtractMember(session, input, name, member, options, events);
    if ((mode & 4) != 0) {
      archives::MemoryInput again(bytes.data(), bytes.size());
      const std::optional<tar::MemberRange> range =
          tar::TarLocateMember(session, again, name, member, events);
      const auto total = static_cast<std::int64_t>(bytes.size());
      if (range && (range->offset < 0 || range->offset >= total ||
                    range->length < static_cast<std::int64_t>(tar::kBlockSize)))
        std::abort();
    }
  }
  fuzz_scratch::EndRun();
  return 0;
}
