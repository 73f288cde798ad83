#include "explorer/open_archive.h"

#include <cctype>

#include "archives/formats.h"
#include "platform/files.h"
#include "platform/host.h"
#include "platform/temporary.h"
#include "shell/settings.h"
#include "split/split.h"
#include "treatment/classify.h"
#include "treatment/driver.h"

namespace explorer {

OpenState open_state;

namespace {

std::string Lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The type by content, else the text from the path's last '.'; empty when there is neither.
std::string TypeOf(const std::string& path) {
  std::string type(treatment::ClassifyByMagic(path));
  if (type.empty()) {
    const std::size_t dot = path.rfind('.');
    if (dot != std::string::npos) type = path.substr(dot);
  }
  return Lower(type);
}

int KindOfType(const std::string& type) {
  if (type == ".exe") return kKindExe;
  const archives::ArchiveFormat* format = archives::FormatOfExtension(type);
  return format != nullptr ? static_cast<int>(format->id) : kKindNone;
}

// Decompresses a compressed archive; returns the written file's name. An archive on a drive
// that is not a fixed disk is decompressed into the temporary directory.
std::string Decompress(const std::string& path) {
  shell::Settings& s = shell::settings;
  const bool removable =
      open_state.decompress_to_temporary || host::DriveTypeOf(path) != host::DriveType::kFixed;
  const std::string saved_destination = s.destination;
  const int saved_use_destination = s.use_destination;
  const int saved_destroy = s.destroy;
  if (removable) {
    DeleteDecompressedCopy();
    std::string temp = temporary::TemporaryDirectory();
    temp.pop_back();
    s.destination = temp;
    s.use_destination = 1;
    s.destroy = 0;
  }
  const int saved_method = s.method_choice;
  s.method_choice = -1;
  const std::string written =
      treatment::RunTreatment(path, treatment::kModeRestore, s.taux_compression, 0, 1);
  s.method_choice = saved_method;
  if (removable) {
    s.destination = saved_destination;
    s.use_destination = saved_use_destination;
    s.destroy = saved_destroy;
    open_state.decompressed_copy = written;
  }
  return written;
}

}  // namespace

void DeleteDecompressedCopy() {
  if (open_state.decompressed_copy.empty()) return;
  files::Remove(open_state.decompressed_copy);
  open_state.decompressed_copy.clear();
}

bool OpenArchive(Model& m, const std::string& path) {
  std::string archive = files::FullPath(path);
  std::string type = TypeOf(archive);
  if (type == ".spt") type = Lower(split::UnsplitFile(archive));
  if (treatment::IsCompressedKind(type)) {
    archive = Decompress(archive);
    // A failed restore leaves no file behind: nothing to show.
    type = files::Exists(archive) && !files::IsDirectory(archive) ? TypeOf(archive) : "";
  }
  m.archive_path = archive;
  m.session = archives::Session{};  // one per open archive
  m.kind = KindOfType(type);
  SetColumns(m, m.kind);
  return m.kind != kKindNone;
}

}  // namespace explorer
