// The ZIP reader on arbitrary bytes: the listing, then the extraction of every member (every
// method) into the scratch folder, then one member by its name. The first byte chooses: bit 0
// keep the members' directories, bit 1 name the file ".exe" (a self-extractor, whose stub is
// searched). Nobody answers, so nothing is replaced.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "archives/common/archive_settings.h"
#include "archives/zip/zip_reader.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const bool keep_directories = (data[0] & 1) != 0;
  const char* name = (data[0] & 2) != 0 ? "fuzz.exe" : "fuzz.zip";
  const std::string path = fuzz_scratch::WriteInput(name, data + 1, size - 1);

  zip::ResetZipReader();
  archives::EntryList entries;
  zip::ListZipArchive(path, entries);

  zip::ResetZipReader();
  archives::archive_settings.extract_keep_directories = keep_directories;
  zip::ExtractZipArchive(path);

  // One member by the name its entry gives, as the explorer asks.
  if (!entries.empty()) {
    zip::ResetZipReader();
    zip::ExtractZipMember(path, entries.front().name);
  }
  zip::ResetZipReader();
  fuzz_scratch::EndRun();
  return 0;
}
