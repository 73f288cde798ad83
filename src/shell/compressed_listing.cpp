#include "shell/compressed_listing.h"

#include <array>
#include <cctype>
#include <cstdio>
#include <ostream>

#include "archives/classify.h"
#include "archives/common/safe_name.h"
#include "explorer/explorer_console.h"
#include "platform/files.h"
#include "shell/engine_stream.h"
#include "treatment/naming.h"

namespace shell {
namespace {

constexpr const char* kHeading = "         compressed        uncompressed  ratio uncompressed_name\n";
constexpr const char* kSizes = "%19llu %19llu %5.1f%% ";

bool EndsWithTar(const std::string& name) {
  if (name.size() < 4) return false;
  std::string tail = name.substr(name.size() - 4);
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ".tar";
}

// The restored bytes begin a ZIP or ARJ archive, which the explorer knows by its signature
// whatever its name (a TAR it knows by its name).
bool HoldsArchive(std::string_view first_bytes) {
  const std::string_view kind = archives::ClassifyBytes(first_bytes);
  return kind == ".zip" || kind == ".arj";
}

// The name a restore gives: the stored name, when there is a usable one, in place of the
// last component of the name without its suffix.
std::string NameRestored(const std::string& derived, const std::string& stored) {
  const std::string name =
      safe_name::LastComponent(stored, safe_name::PlatformRules().windows_names);
  if (name.empty()) return derived;
  return derived.substr(0, treatment::BaseNameStart(derived)) + name;
}

}  // namespace

int ListCompressedFile(const common::Settings& settings, const std::string& path,
                       common::Dialogue& dialogue, std::ostream& out) {
  const std::string_view kind = archives::ClassifyByMagic(path);
  const std::string restored_name = treatment::RestoredName(path, kind);
  // A compressed TAR by its own name: no need to restore it twice.
  if (EndsWithTar(restored_name)) return explorer::ConsoleListArchive(settings, path, out);
  files::FileStatus status;
  const int fd = files::Stat(path, status) ? files::OpenRead(path) : -1;
  if (fd < 0) {
    std::fprintf(stderr, "brivana: %s: cannot be opened\n", path.c_str());
    return 1;
  }
  StreamSettings stream_settings;
  stream_settings.threads = common::CompressionThreads(settings.threads);
  stream_settings.key = settings.key_text;
  EngineStream stream(path, dialogue, stream_settings);
  CountingSink restored;
  const StreamResult result =
      stream.Restore(fd, static_cast<std::uint64_t>(status.size), kind, restored);
  files::Close(fd);
  if (!result.ok()) {
    std::fprintf(stderr, "brivana: %s: %s\n", path.c_str(),
                 StreamProblemText(result.status).c_str());
    return 1;
  }
  const std::string name = NameRestored(restored_name, stream.stored_name());
  if (EndsWithTar(name) || HoldsArchive(restored.first_bytes()))
    return explorer::ConsoleListArchive(settings, path, out);
  const auto compressed = static_cast<std::uint64_t>(status.size);
  std::array<char, 64> sizes{};
  std::snprintf(sizes.data(), sizes.size(), kSizes, static_cast<unsigned long long>(compressed),
                static_cast<unsigned long long>(restored.count()),
                SavingPercent(compressed, restored.count()));
  out << kHeading << sizes.data() << name << "\n";
  return 0;
}

}  // namespace shell
