// The ARJ reader on arbitrary bytes: the listing, then the extraction of every member into
// the scratch folder (keeping the members' directories or not, as the first byte says).
// Nobody answers, so no existing file is replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/archive_settings.h"
#include "archives/arj/arj.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const bool keep_directories = (data[0] & 1) != 0;
  const bool probe = (data[0] & 2) != 0;
  const std::string path = fuzz_scratch::WriteInput("fuzz.arj", data + 1, size - 1);

  arj::ResetArjState();
  arj::state.probe = probe;
  archives::EntryList entries;
  arj::ListArjArchive(path, entries);

  arj::ResetArjState();
  archives::archive_settings.extract_keep_directories = keep_directories;
  arj::ExtractArjArchive(path);
  // One member by the name its entry gives, as the explorer asks.
  if (!entries.empty()) {
    arj::ResetArjState();
    arj::ExtractArjMember(path, entries.front().name);
  }
  arj::ResetArjState();
  fuzz_scratch::EndRun();
  return 0;
}
