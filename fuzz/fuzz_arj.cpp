// The ARJ reader on arbitrary bytes: the listing, then the extraction of every member into
// the scratch folder (keeping the members' directories or not, as the first byte says).
// Nobody answers, so no existing file is replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
  std::vector<std::string> entries;
  arj::ListArjArchive(path, entries);

  arj::ResetArjState();
  arj::state.extract_keep_directories = keep_directories;
  arj::ExtractArjArchive(path);
  // One member by its name (from the name column of its listing line), as the explorer asks.
  constexpr std::size_t kNameColumn = 57;
  if (!entries.empty() && entries.front().size() > kNameColumn) {
    arj::ResetArjState();
    arj::ExtractArjMember(path, entries.front().substr(kNameColumn));
  }
  arj::ResetArjState();
  fuzz_scratch::EndRun();
  return 0;
}
