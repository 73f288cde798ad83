// The ZIP reader on arbitrary bytes: the listing, then the extraction of every member (every
// method) into the scratch folder, keeping the members' directories or not as the first
// byte says, then one member by its name. Nobody answers, so nothing is replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archives/zip/zip_reader.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const bool keep_directories = (data[0] & 1) != 0;
  const std::string path = fuzz_scratch::WriteInput("fuzz.zip", data + 1, size - 1);

  zip::ResetZipReader();
  std::vector<std::string> entries;
  zip::ListZipArchive(path, entries);

  zip::ResetZipReader();
  zip::zip_reader.extract_keep_directories = keep_directories;
  zip::ExtractZipArchive(path);

  // One member by its name (from the name column of its listing line), as the explorer asks.
  constexpr std::size_t kNameColumn = 57;
  if (!entries.empty() && entries.front().size() > kNameColumn) {
    zip::ResetZipReader();
    zip::ExtractZipMember(path, entries.front().substr(kNameColumn));
  }
  zip::ResetZipReader();
  fuzz_scratch::EndRun();
  return 0;
}
