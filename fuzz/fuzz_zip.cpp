// The ZIP reader on arbitrary bytes, read from memory: the listing, then the extraction of
// every member (every method) into the scratch folder, then one member by its name. The first
// byte chooses: bit 0 keep the members' directories, bit 1 name the archive ".exe" (a
// self-extractor, whose stub is searched). The explorer's own answers: the silent host
// declines every question, so nothing is replaced.
#include <cstddef>
#include <cstdint>
#include <string>

#include "archives/common/archive_input.h"
#include "archives/common/extract_options.h"
#include "archives/zip/zip_reader.h"
#include "explorer/archive_boxes.h"
#include "scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  fuzz_scratch::BeginRun();
  const std::string name = (data[0] & 2) != 0 ? "fuzz.exe" : "fuzz.zip";
  archives::ExtractOptions options;
  options.keep_directories = (data[0] & 1) != 0;
  explorer::ArchiveBoxes events;

  archives::MemoryInput listed(data + 1, size - 1);
  archives::EntryList entries;
  zip::ListZipArchive(listed, name, entries, events);

  archives::MemoryInput extracted(data + 1, size - 1);
  zip::ExtractZipArchive(extracted, name, options, events);

  // One member by the name its entry gives, as the explorer asks.
  if (!entries.empty()) {
    archives::MemoryInput one(data + 1, size - 1);
    zip::ExtractZipMember(one, name, entries.front().name, options, events);
  }
  fuzz_scratch::EndRun();
  return 0;
}
