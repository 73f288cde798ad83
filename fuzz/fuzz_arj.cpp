// The ARJ reader on arbitrary bytes from memory (never written to a file): the listing, then
// the extraction of every member into the scratch folder (keeping the members' directories or
// not, as the first byte says), then of the first member by its name, as the explorer asks.
// Nobody answers, so no existing file is replaced.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archives/arj/arj.h"
#include "archives/common/archive_input.h"
#include "archives/common/extract_options.h"
#include "explorer/archive_boxes.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const bool keep_directories = (data[0] & 1) != 0;
  const bool probe = (data[0] & 2) != 0;
  archives::MemoryInput input(data + 1, size - 1);
  const std::string name = "fuzz.arj";  // the archive's name in the reports

  // The explorer's own answers: the silent host declines every question.
  explorer::ArchiveBoxes events;
  arj::Summary summary;
  archives::EntryList entries;
  arj::ListArjArchive(input, name, probe, entries, events, summary);

  archives::ExtractOptions options;
  options.destination = fuzz_scratch::ScratchFolder();
  options.keep_directories = keep_directories;
  arj::ExtractArjArchive(input, name, options, events, summary);
  if (!entries.empty())
    arj::ExtractArjMember(input, name, entries.front().name, options, events, summary);
  fuzz_scratch::EndRun();
  return 0;
}
