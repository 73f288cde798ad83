/*
 * Implements the INI-file reads and writes on plain text. Each call reads the whole file into
 * memory, and a missing file reads as empty text. SplitLines cuts the text into lines, and
 * SectionName and ParseKeyLine sort each line. FindValue scans those lines to read a value.
 * SetValue rebuilds the lines with the key set and returns the whole new text. WriteString saves
 * that text through a temporary file and a rename, so the old file is never half rewritten.
 */
#include "platform/profile.h"

#include <cctype>
#include <climits>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <vector>

#include "platform/files.h"

namespace profile {
namespace {

// Each char is cast to unsigned char because std::isspace on a negative char is undefined.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Compares byte by byte through std::tolower, so "Setup" and "SETUP" match, but names of different
// lengths never do.
bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// Splits the text into lines without their CR LF / LF ends.
std::vector<std::string_view> SplitLines(std::string_view text) {
  // "a\r\nb\n" gives "a" and "b": a final newline adds no empty line, and empty text gives no
  // lines at all.
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "[name]" gives name; anything else gives nothing.
std::optional<std::string_view> SectionName(std::string_view line) {
  line = Trim(line);
  // Text after the closing bracket is ignored, so "[ Main ] ;x" gives "Main", while "[abc" with no
  // bracket gives nothing.
  if (line.size() < 2 || line.front() != '[') return std::nullopt;
  std::size_t close = line.find(']');
  if (close == std::string_view::npos) return std::nullopt;
  return Trim(line.substr(1, close - 1));
}

struct KeyLine {
  std::string_view name;
  std::string_view value;
};

std::optional<KeyLine> ParseKeyLine(std::string_view line) {
  // Splits at the first '=', so "a=b=c" gives name "a" and value "b=c"; lines without '=' (blank
  // lines or notes) are no entries.
  std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return std::nullopt;
  return KeyLine{Trim(line.substr(0, eq)), Trim(line.substr(eq + 1))};
}

std::string Unquote(std::string_view value) {
  // Only a matching pair is removed: 'abc' gives abc, while "abc' and a lone quote stay as they
  // are.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return std::string(value);
}

std::string ReadWholeFile(const std::string& path) {
  // Binary mode keeps the CR bytes, which SplitLines strips, so CR LF and LF files read alike.
  std::ifstream in(path, std::ios::binary);
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

std::optional<std::string> FindValue(std::string_view text, std::string_view section,
                                     std::string_view key) {
  bool in_section = false;
  // Lines before the first section header are never searched, and the first matching key inside
  // the section wins.
  for (std::string_view line : SplitLines(text)) {
    if (auto name = SectionName(line)) {
      if (in_section) return std::nullopt;  // only the first section of that name counts
      in_section = SameName(*name, section);
      continue;
    }
    if (!in_section) continue;
    if (auto entry = ParseKeyLine(line); entry && SameName(entry->name, key))
      return Unquote(entry->value);
  }
  return std::nullopt;
}

int ParseInt(std::string_view value) {
  value = Trim(value);
  bool negative = false;
  // "  -42abc" gives -42, while "abc" or "" gives 0 because no digit is read.
  if (!value.empty() && (value.front() == '-' || value.front() == '+')) {
    negative = value.front() == '-';
    value.remove_prefix(1);
  }
  long long result = 0;
  for (char c : value) {
    if (c < '0' || c > '9') break;
    result = result * 10 + (c - '0');
    if (result > 1LL + INT_MAX) result = 1LL + INT_MAX;  // saturate; wraps like the API below
  }
  if (negative) result = -result;
  // Going through unsigned int makes out-of-range values wrap: "2147483648" is 0x80000000 and
  // comes back as -2147483648, the same as "-2147483648".
  return static_cast<int>(static_cast<unsigned int>(result));
}

std::string SetValue(std::string_view text, std::string_view section, std::string_view key,
                     std::string_view value) {
  std::vector<std::string_view> lines = SplitLines(text);
  const std::string new_line = std::string(Trim(key)) + "=" + std::string(Trim(value));

  // lines.size() marks "section not found"; only the first section with a matching name is edited.
  std::size_t section_line = lines.size();
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (auto name = SectionName(lines[i]); name && SameName(*name, section)) {
      section_line = i;
      break;
    }
  }

  // Works on a copy of every original line, so lines that are not touched come out byte for byte,
  // apart from their line ends.
  std::vector<std::string> out(lines.begin(), lines.end());
  if (section_line == lines.size()) {
    out.push_back("[" + std::string(section) + "]");
    out.push_back(new_line);
  } else {
    // Remembers the last non-blank line, so a new key goes before the blank lines that part
    // sections: in "[a]\nx=1\n\n[b]", a new key lands right after "x=1".
    std::size_t last_content = section_line;
    bool replaced = false;
    for (std::size_t i = section_line + 1; i < lines.size(); ++i) {
      if (SectionName(lines[i])) break;
      if (auto entry = ParseKeyLine(lines[i]); entry && SameName(entry->name, key)) {
        out[i] = std::string(entry->name) + "=" + std::string(Trim(value));  // keeps the name's case
        replaced = true;
        break;
      }
      if (!Trim(lines[i]).empty()) last_content = i;
    }
    if (!replaced) out.insert(out.begin() + static_cast<long>(last_content) + 1, new_line);
  }

  std::string result;
  // Every line, the last included, ends in CR LF, so a file that had no final newline gains one.
  for (const std::string& line : out) result += line + "\r\n";
  return result;
}

std::string GetString(const std::string& path, std::string_view section, std::string_view key,
                      std::string_view default_value) {
  if (auto value = FindValue(ReadWholeFile(path), section, key)) return *value;
  while (!default_value.empty() && default_value.back() == ' ') default_value.remove_suffix(1);
  return std::string(default_value);
}

int GetInt(const std::string& path, std::string_view section, std::string_view key,
           int default_value) {
  auto value = FindValue(ReadWholeFile(path), section, key);
  // An empty value gives the default, but a value with no digits such as "abc" gives 0 through
  // ParseInt.
  if (!value || value->empty()) return default_value;
  return ParseInt(*value);
}

bool WriteString(const std::string& path, std::string_view section, std::string_view key,
                 std::string_view value) {
  // A missing file gives empty text, so the first write makes a file holding just the section and
  // the key.
  const std::string text = SetValue(ReadWholeFile(path), section, key, value);
  // The temporary file sits beside the target, so the rename stays within one folder.
  const std::string temporary = path + ".tmp~";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.flush();
    if (!out) {
      out.close();
      files::Remove(temporary);
      return false;
    }
  }
  if (!files::Rename(temporary, path)) {
    files::Remove(temporary);
    return false;
  }
  return true;
}

}  // namespace profile
