// The ARJ reader on arbitrary bytes: the listing, then the extraction of every member into
// the scratch folder (keeping the members' directories or not, as the first byte says).
// Nobody answers, so no existing file is replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archives/arj/arj.h"
#include "archives/common/extract_options.h"
#include "explorer/archive_boxes.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const bool keep_directories = (data[0] & 1) != 0;
  const bool probe = (data[0] & 2) != 0;
  const std::string path = fuzz_scratch::WriteInput("fuzz.arj", data + 1, size - 1);

  // The explorer's own answers: the silent host declines every question.
  explorer::ArchiveBoxes events;
  arj::ResetArjState();
  arj::state.probe = probe;
  archives::EntryList entries;
  arj::ListArjArchive(path, entries, events);

  arj::ResetArjState();
  archives::ExtractOptions options;
  options.keep_directories = keep_directories;
  arj::ExtractArjArchive(path, options, events);
  // One member by the name its entry gives, as the explorer asks.
  if (!entries.empty()) {
    arj::ResetArjState();
    arj::ExtractArjMember(path, entries.front().name, options, events);
  }
  arj::ResetArjState();
  fuzz_scratch::EndRun();
  return 0;
}
