// The TAR reader on arbitrary bytes: the listing, the extraction of every member into the
// scratch folder (the current directory), the extraction of the first member by its name,
// then its deletion. The first byte chooses: bit 0 keep the members' directories, bit 1 pad
// the input with zero bytes to a whole record (so short seeds reach the members), bit 2 also
// delete. A deletion must leave the archive in place and no copy behind it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "archives/common/extract_options.h"
#include "archives/tar/tar_archive.h"
#include "archives/tar/tar_delete.h"
#include "archives/tar/tar_extract.h"
#include "archives/tar/tar_list.h"
#include "explorer/archive_boxes.h"
#include "platform/files.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const std::uint8_t mode = data[0];
  std::vector<std::uint8_t> bytes(data + 1, data + size);
  if ((mode & 2) != 0 && bytes.size() < tar::kRecordSize) bytes.resize(tar::kRecordSize, 0);
  const std::string path = fuzz_scratch::WriteInput("fuzz.tar", bytes.data(), bytes.size());

  // The explorer's own answers: the silent host declines every question.
  explorer::ArchiveBoxes events;
  tar::ResetTarState();
  archives::ExtractOptions options;
  options.keep_directories = (mode & 1) != 0;
  archives::EntryList entries;
  tar::TarListArchive(path, entries, events);
  tar::TarExtractAll(path, options, events);

  if (!entries.empty()) {
    const std::string name = entries.front().name;
    tar::TarExtractMember(path, name, options, events);
    if ((mode & 4) != 0) {
      tar::TarDeleteMember(path, name, events);
      if (!files::Exists(path)) std::abort();
    }
  }
  tar::ResetTarState();
  fuzz_scratch::EndRun();
  return 0;
}
