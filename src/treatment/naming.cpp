/*
 * Builds an output name from an input name and shortens names the file system has cut. On
 * compress, DeriveOutputName appends the long extension, turns ".tar" into ".tgz", or keeps two
 * extension characters and adds the compressed suffix. On restore it goes through RestoredName,
 * which tries the suffix table of today's formats for their kinds and otherwise the gzip-family
 * suffixes found by FindCompressedSuffix. NameWasTruncated spots a name the file system cut by
 * checking, through SameFile, whether the same name one character shorter is the same file.
 * ShortenName then takes a name one step shorter for the current direction.
 */
#include "treatment/naming.h"

#include <array>
#include <cctype>
#include <string_view>

#include "archives/classify.h"
#include "platform/host.h"
#include "treatment/treatment.h"

namespace treatment {
namespace {

// The longest known suffix has four characters, so five leaves room for the one character that
// must come before it.
constexpr std::size_t kSuffixWindow = 5;
// The first match wins, so "_z" and "-z" are found before the bare "z". For "notes.gz", the tail
// is "es.gz", ".gz" matches, and the result is 8 - 3 = 5.
constexpr std::array<std::string_view, 8> kKnownSuffixes = {".gz", ".z", ".taz", ".tgz",
                                                            "-gz", "-z", "_z",   "z"};
// Parts longer than three characters are tried first, then longer than two, then longer than one.
constexpr int kLongestCuttablePart = 3;

// The suffixes of today's formats and what takes their place on restore.
struct LibrarySuffix {
  std::string_view suffix;
  std::string_view replacement;
};
constexpr std::array<LibrarySuffix, 10> kLibrarySuffixes = {{
    {".txz", ".tar"},
    {".tlz", ".tar"},
    {".tbz", ".tar"},
    {".tbz2", ".tar"},
    {".tzst", ".tar"},
    {".xz", ""},
    {".lzma", ""},
    {".bz2", ""},
    {".bz", ""},
    {".zst", ""},
}};

constexpr const char* kNameTooShortText = " Name too short: 1 char";
constexpr const char* kNoExtensionText = "Impossible to retreave extention\n\n";
constexpr const char* kCannotCutText = "can't cut down name ";

void LowerFrom(std::string& text, std::size_t from) {
  // The cast to unsigned char keeps std::tolower defined for bytes above 127.
  for (std::size_t i = from; i < text.size(); ++i)
    text[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
}

// The character of `name` to delete when shortening, or npos.
std::size_t FindCharacterToCut(const std::string& name, std::size_t base, char separator) {
  // Returns the last character of the last part that is longer than `minimum`. With a '.'
  // separator, for "report.data" and minimum 3, "report" gives 5 and then "data" gives 10, so the
  // 'a' at 10 is cut.
  for (int minimum = kLongestCuttablePart; minimum >= 1; --minimum) {
    std::size_t candidate = std::string::npos;
    std::size_t part_start = base;
    for (std::size_t i = base; i <= name.size(); ++i) {
      if (i < name.size() && name[i] != separator) continue;
      // The scan runs to name.size() inclusive so that the final part, which has no separator
      // after it, is measured too.
      if (i - part_start > static_cast<std::size_t>(minimum)) candidate = i - 1;
      part_start = i + 1;
    }
    if (candidate != std::string::npos) return candidate;
  }
  return std::string::npos;
}

}  // namespace

int Treatment::ShortenCompressedName(std::string& name) {
  const auto suffix = FindCompressedSuffix(name);
  if (!suffix) {
    ShowError(kNoExtensionText);
    return 1;
  }
  // After the suffix is dropped, "backup.tar.gz" becomes "backup.tar", which the next step turns
  // into "backup.tgz".
  name.resize(*suffix);
  state.keep_stored_name = true;
  if (name.size() > 4 && name.compare(name.size() - 4, 4, ".tar") == 0) {
    name.replace(name.size() - 4, 4, ".tgz");
    return 0;
  }
  const std::size_t base = BaseNameStart(name);
  const std::size_t cut = FindCharacterToCut(name, base, PartSeparator());
  if (cut != std::string::npos) {
    name.erase(cut, 1);
    name += kCompressedSuffix;
    return 0;
  }
  // Only the base name is touched: a separator in a directory name is not ours to change.
  std::size_t at = name.rfind(PartSeparator());
  if (at == std::string::npos || at < base) {
    ShowError(kCannotCutText);
    return 1;
  }
  // A trailing separator has no part to drop, so the cut starts one character earlier. A lone
  // separator at the start of the base name cannot be shortened at all.
  if (at + 1 == name.size()) {
    if (at == base) {
      ShowError(kCannotCutText);
      return 1;
    }
    --at;
  }
  name.resize(at);
  name += kCompressedSuffix;
  return 0;
}

namespace {

// The name restored from a file of today's formats, when its name ends in one of their
// suffixes (after at least one character of its base name).
std::optional<std::string> LibraryOutputName(const std::string& input) {
  const std::size_t base = BaseNameStart(input);
  std::string lowered = input.substr(base);
  LowerFrom(lowered, 0);
  for (const LibrarySuffix& known : kLibrarySuffixes) {
    // The comparison uses the lowered base name, but the original case is returned. The base name
    // must be longer than the suffix, so a file named just ".xz" does not match.
    if (lowered.size() <= known.suffix.size() || !lowered.ends_with(known.suffix)) continue;
    return input.substr(0, input.size() - known.suffix.size()) + std::string(known.replacement);
  }
  return std::nullopt;
}

}  // namespace

std::size_t BaseNameStart(const std::string& path) {
  std::size_t base = path.size();
  while (base > 0 && !host::IsPathSeparator(path[base - 1])) --base;
  return base;
}

std::optional<std::size_t> FindCompressedSuffix(const std::string& name) {
  const std::size_t from = name.size() > kSuffixWindow ? name.size() - kSuffixWindow : 0;
  std::string tail = name.substr(from);
  LowerFrom(tail, 0);
  for (std::string_view suffix : kKnownSuffixes) {
    if (tail.size() <= suffix.size()) continue;
    const std::size_t at = tail.size() - suffix.size();
    // A suffix must follow at least one character of the base name, never a path separator.
    if (host::IsPathSeparator(tail[at - 1])) continue;
    if (std::string_view(tail).substr(at) == suffix) return name.size() - suffix.size();
  }
  return std::nullopt;
}

std::string RestoredName(const std::string& input, std::string_view kind) {
  if (archives::IsLibraryKind(kind)) {
    if (const auto library_name = LibraryOutputName(input)) return *library_name;
  }
  std::string output = input;
  const auto suffix = FindCompressedSuffix(output);
  if (!suffix) return output;
  // Lowering only makes the comparison case-insensitive. The suffix is then replaced or cut, so
  // "Data.TGZ" becomes "Data.tar".
  LowerFrom(output, *suffix);
  const std::string_view found = std::string_view(output).substr(*suffix);
  if (found == ".tgz" || found == ".taz") {
    output.replace(*suffix, 4, ".tar");
  } else {
    output.resize(*suffix);
  }
  return output;
}

bool Treatment::DeriveOutputName(std::string_view kind) {
  std::string output = state.input_name.str();
  if (state.restoring) {
    output = RestoredName(output, kind);
  } else {
    state.keep_stored_name = true;
    const std::size_t base = BaseNameStart(output);
    const std::size_t dot = output.rfind('.');
    if (dot == std::string::npos || dot < base) {
      output += kLongExtension;
    } else {
      // The extension is lowered in the output too, so with the long extension "Photo.JPG" becomes
      // "Photo.jpg.bvz".
      LowerFrom(output, dot);
      if (output.compare(dot, std::string::npos, ".tar") == 0) {
        output.replace(dot, 4, ".tgz");
      } else if (options.long_extension) {
        output += kLongExtension;
      } else {
        // dot + 3 keeps the dot and two characters, so "notes.txt" becomes "notes.tx" and then
        // "notes.txz".
        output.resize(std::min(output.size(), dot + 3));
        output += kCompressedSuffix;
      }
    }
  }
  return state.output_name.Set(output);
}

int Treatment::ShortenName(std::string& name) {
  if (!state.restoring) return ShortenCompressedName(name);
  // A one-character name is reported, then emptied, and returns 1.
  if (name.size() == 1) ShowError(kNameTooShortText);
  if (name.empty()) return 1;
  name.pop_back();
  return name.empty() ? 1 : 0;
}

bool NameWasTruncated(const std::string& name, const files::FileStatus& status) {
  // A one-character name has no shorter form to compare with.
  if (name.size() < 2) return false;
  files::FileStatus shorter;
  if (!files::Stat(name.substr(0, name.size() - 1), shorter)) return false;
  return SameFile(shorter, status);
}

bool SameFile(const files::FileStatus& a, const files::FileStatus& b) {
  return a.device == b.device && a.inode == b.inode && a.mode == b.mode && a.owner == b.owner &&
         a.group == b.group && a.size == b.size && a.access_time == b.access_time &&
         a.modify_time == b.modify_time && a.change_time == b.change_time;
}

}  // namespace treatment
