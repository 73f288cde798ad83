#include "explorer/explorer_console.h"

#include <cstdio>
#include <filesystem>
#include <istream>
#include <ostream>
#include <sstream>
#include <vector>

#include "explorer/commands.h"
#include "explorer/engines.h"
#include "explorer/explorer_settings.h"
#include "explorer/listing_columns.h"
#include "explorer/model.h"
#include "explorer/open_archive.h"
#include "explorer/view.h"
#include "platform/files.h"
#include "platform/host.h"

namespace explorer {
namespace {

constexpr const char* kHelp =
    "commands:\n"
    "  ls                 show the current directory\n"
    "  cd NAME | cd .. | cd /   enter a directory, go up, go to the root\n"
    "  x NAME             extract a file of this directory to the destination\n"
    "  xa                 extract the whole archive\n"
    "  xd                 extract the files of this directory\n"
    "  dest DIR           change the destination\n"
    "  add PATH...        add files or folders (TAR archives)\n"
    "  del NAME           delete a file of this directory (TAR archives)\n"
    "  open NAME          open a file with its program\n"
    "  tgz                compress the TAR archive into a .tgz file\n"
    "  big | small        view mode\n"
    "  help               this text\n"
    "  quit               leave\n";

// A console view has room for everything: one page of all the items.
Geometry ConsoleGeometry(const Model& m, int mode) {
  Geometry g;
  g.mode = mode;
  g.columns = 1;
  g.rows = ItemCount(m) + 1;
  g.items_per_page = g.rows;
  return g;
}

// One console explorer: what RunConsoleExplorer owns and hands to each command.
struct ConsoleExplorer {
  Model model;
  CommandState commands;
  ExplorerSettings settings;
  int mode = kBigIcons;
};

void PrintView(const CommandState& commands, const Model& m, int mode, std::ostream& out) {
  out << Caption(m) << "\n";
  for (int i = 0; i < ItemCount(m); ++i) {
    if (!IsFileItem(m, i)) {
      out << "  [" << ItemText(m, i) << "]\n";
      continue;
    }
    const std::string name(LastComponent(ItemPath(m, i)));
    if (mode == kSmallIcons) {
      out << "  " << name << "  " << InfoText(m, i) << "\n";
    } else {
      out << "  " << name << "\n";
    }
  }
  out << ExtractionStatus(commands, m) << "\n"
      << TotalStatus(m) << "\n"
      << DirectoryStatus(m) << "\n";
}

// Selects the item of this directory named `name` (a directory name or a file's last
// component); false when there is none.
bool SelectByName(Model& m, const std::string& name) {
  for (int i = 0; i < ItemCount(m); ++i) {
    const std::string& path = ItemPath(m, i);
    const std::string shown = IsFileItem(m, i) ? std::string(LastComponent(path)) : path;
    if (shown == name) {
      m.selection = i;
      return true;
    }
  }
  return false;
}

std::string RestOfLine(std::istringstream& words) {
  std::string rest;
  std::getline(words, rest);
  const std::size_t start = rest.find_first_not_of(' ');
  return start == std::string::npos ? std::string() : rest.substr(start);
}

constexpr const char* kNotArchive = "brivana: %s: not an archive this program reads\n";
constexpr const char* kNoMember = "brivana: %s: no such member in %s\n";
constexpr const char* kNoDestination = "brivana: cannot create %s\n";
constexpr const char* kMembersFailed = "brivana: %s: %d member(s) not extracted, %d damaged\n";
constexpr const char* kMembersDamaged = "brivana: %s: %d member(s) damaged, %d not checked\n";
constexpr const char* kArchiveUnreadable = "brivana: %s: the archive cannot be read through\n";

// Some refusals have no box of their own (a method this program does not extract, a target
// that cannot be created): the count says that something is missing.
void ReportMembersFailed(const Model& m, const archives::ExtractReport& report) {
  if (report.refused + report.damaged > 0)
    std::fprintf(stderr, kMembersFailed, m.archive_path.c_str(), report.refused, report.damaged);
}

// Opens and lists `path` for -l and -x: a compressed archive is decompressed into the
// temporary directory (the caller deletes that copy). False, after a message, when it is no
// archive.
bool OpenAndList(CommandState& commands, Model& m, const std::string& path) {
  if (!files::Exists(path)) {
    std::fprintf(stderr, kNoSuchArchive, path.c_str());
    return false;
  }
  commands.open_state.decompress_to_temporary = true;
  const bool opened = OpenArchive(commands, m, path);
  if (opened) ListArchive(m);
  if (!opened || !m.listing_valid) {
    // The engine has shown its own message for an unreadable archive of its kind.
    if (!opened) std::fprintf(stderr, kNotArchive, path.c_str());
    CloseExplorer(commands);
    return false;
  }
  return true;
}

// The entries a member name given to -x stands for, as GNU tar takes it: the entry of that
// very name and, when it names a folder ("dir" or "dir/"), every entry below it.
archives::MemberNames EntriesNamed(const Model& m, const std::string& member) {
  std::string folder = member;
  while (!folder.empty() && folder.back() == '/') folder.pop_back();
  if (!folder.empty()) folder += '/';
  archives::MemberNames names;
  for (const archives::Entry& entry : m.entries) {
    const bool below = !folder.empty() && entry.name.compare(0, folder.size(), folder) == 0;
    if (entry.name == member || below) names.insert(entry.name);
  }
  return names;
}

// Extracts into `destination` (created when missing) with the directories kept.
int ExtractInto(const CommandState& commands, const Model& m, const std::string& destination,
                const std::vector<std::string>& members) {
  if (!destination.empty()) {
    std::error_code ec;
    std::filesystem::create_directories(destination, ec);
    if (!files::IsDirectory(destination)) {
      std::fprintf(stderr, kNoDestination, destination.c_str());
      return 1;
    }
  }
  archives::ExtractOptions options = ExtractOptionsInto(commands, destination);
  options.keep_directories = true;
  archives::ExtractReport report;
  if (members.empty()) report = ExtractAllEntries(m, options);
  bool missing = false;
  archives::MemberNames chosen;
  for (const std::string& member : members) {
    const archives::MemberNames named = EntriesNamed(m, member);
    if (named.empty()) {
      std::fprintf(stderr, kNoMember, member.c_str(), m.archive_path.c_str());
      missing = true;
    }
    chosen.insert(named.begin(), named.end());
  }
  host::HideProgress();  // the bar's line ends before the report
  // One walk for them all: a replace answer for all holds for all of them.
  if (!chosen.empty()) report += ExtractEntries(m, chosen, options);
  ReportMembersFailed(m, report);
  return missing || report.Failed() ? 1 : 0;
}

bool OpenAtStart(CommandState& commands, Model& m, const std::string& argument) {
  if (argument == kCreateMarker) return OpenCommand(commands, m);
  if (OpenArchive(commands, m, argument)) {
    ClearEntries(m);
    m.prefix.clear();
    ListArchive(m);
  }
  RebuildView(m);
  return m.kind != kKindNone;
}

// Runs one command line; false when the explorer should end.
bool RunCommand(ConsoleExplorer& e, const std::string& line, std::ostream& out) {
  Model& m = e.model;
  CommandState& commands = e.commands;
  int& mode = e.mode;
  std::istringstream words(line);
  std::string command;
  if (!(words >> command)) return true;
  const std::string argument = RestOfLine(words);
  const Geometry g = ConsoleGeometry(m, mode);
  if (command == "quit" || command == "q" || command == "exit") return false;
  if (command == "help") {
    out << kHelp;
    return true;
  }
  if (command == "ls") {
  } else if (command == "cd") {
    if (argument == "/") {
      GoToRoot(m);
    } else if (argument == "..") {
      GoUp(m);
    } else if (SelectByName(m, argument) && !IsFileItem(m, m.selection)) {
      EnterDirectory(m, argument);
    } else {
      out << "no directory " << argument << "\n";
      return true;
    }
  } else if (command == "x" || command == "open" || command == "del") {
    // x also takes a folder of this directory, with everything below it.
    const bool found = SelectByName(m, argument) && argument != kParentItem;
    if (!found || (command != "x" && !IsFileItem(m, m.selection))) {
      out << "no file " << argument << "\n";
      return true;
    }
    if (command == "x") ReportMembersFailed(m, ExtractSelected(commands, m));
    if (command == "open") Launch(commands, m);
    if (command == "del") DeleteSelected(m, g);
  } else if (command == "xa") {
    ReportMembersFailed(m, ExtractAll(commands, m));
  } else if (command == "xd") {
    ReportMembersFailed(m, ExtractCurrentDirectory(commands, m));
  } else if (command == "dest") {
    // As the destination button's folder command: the directory is made when missing.
    std::error_code ec;
    std::filesystem::create_directories(argument, ec);
    if (!files::IsDirectory(argument)) {
      out << "cannot create " << argument << "\n";
      return true;
    }
    commands.destination = argument;
    e.settings.destination = argument;
  } else if (command == "add") {
    std::istringstream paths(argument);
    std::vector<std::string> list;
    for (std::string p; paths >> p;) list.push_back(p);
    const std::string prefix = m.prefix;
    AddDroppedFiles(commands, m, list);
    m.prefix = prefix;
    RebuildView(m);
  } else if (command == "tgz") {
    if (m.kind == kKindTar) {
      CompressTarArchive(commands, m);
      if (!OpenCommand(commands, m)) return false;
    }
  } else if (command == "big" || command == "small") {
    mode = command == "big" ? kBigIcons : kSmallIcons;
    e.settings.small = mode;
    m.selection = m.scroll_position = m.selection_column = m.selection_row = 0;
  } else {
    out << "unknown command " << command << " (help lists them)\n";
    return true;
  }
  PrintView(commands, m, mode, out);
  return true;
}

}  // namespace

int RunConsoleExplorer(const common::Settings& settings, const std::string& argument,
                       std::istream& in, std::ostream& out, bool interactive) {
  ConsoleExplorer e;
  e.commands.settings = settings;
  ReadExplorerSettings(e.settings);
  e.commands.destination = e.settings.destination;
  e.mode = e.settings.small ? kSmallIcons : kBigIcons;
  if (!OpenAtStart(e.commands, e.model, argument)) {
    CloseExplorer(e.commands);
    return 1;
  }
  PrintView(e.commands, e.model, e.mode, out);
  for (std::string line;;) {
    if (interactive) out << "> " << std::flush;
    if (!std::getline(in, line)) break;
    if (!RunCommand(e, line, out)) break;
  }
  CloseExplorer(e.commands);
  e.settings.destination = e.commands.destination;
  WriteExplorerSettings(e.settings);
  return 0;
}

int ConsoleListArchive(const common::Settings& settings, const std::string& path,
                       std::ostream& out) {
  CommandState commands;
  commands.settings = settings;
  Model m;
  if (!OpenAndList(commands, m, path)) return 1;
  for (const archives::Entry& entry : m.entries) out << ListingLine(*m.format, entry) << "\n";
  out << TotalStatus(m) << "\n";
  CloseExplorer(commands);
  return m.listing_failed ? 1 : 0;
}

int ConsoleTestArchive(const common::Settings& settings, const std::string& path) {
  CommandState commands;
  commands.settings = settings;
  Model m;
  if (!OpenAndList(commands, m, path)) return 1;
  archives::ExtractReport report;
  if (!m.listing_failed) {
    archives::ExtractOptions options = ExtractOptionsInto(commands, "");
    options.check_only = true;
    report = ExtractAllEntries(m, options);
  }
  host::HideProgress();
  if (report.refused + report.damaged > 0)
    std::fprintf(stderr, kMembersDamaged, path.c_str(), report.damaged, report.refused);
  else if (report.archive_failed || m.listing_failed)
    std::fprintf(stderr, kArchiveUnreadable, path.c_str());
  CloseExplorer(commands);
  return m.listing_failed || report.Failed() ? 1 : 0;
}

int ConsoleExtractArchive(const common::Settings& settings, const std::string& path,
                          const std::string& destination, const std::vector<std::string>& members) {
  CommandState commands;
  commands.settings = settings;
  Model m;
  if (!OpenAndList(commands, m, path)) return 1;
  const int status = m.listing_failed ? 1 : ExtractInto(commands, m, destination, members);
  CloseExplorer(commands);
  return status;
}

}  // namespace explorer
