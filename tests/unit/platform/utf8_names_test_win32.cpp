// The Windows programs run with UTF-8 as their ANSI code page (the manifest each of ours
// carries, these tests included): the file layer's names are UTF-8 bytes, and the system
// sees the names they spell, whatever the script.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "test_files.h"

namespace {

using testing_support::TempDir;

// Converts UTF-8 bytes to UTF-16 for the wide API. A UTF-8 string never needs more UTF-16 units
// than it has bytes, so size + 1 units is always room enough; for example "отчёт.txt" is 14 bytes
// and gives 9 units.
std::wstring Wide(const std::string& utf8) {
  std::wstring wide(utf8.size() + 1, L'\0');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         wide.data(), static_cast<int>(wide.size()));
  // The input length is passed explicitly, so the count holds no terminator. A failed conversion
  // returns 0 and leaves an empty string.
  wide.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return wide;
}

// Goes to the wide API directly, not through the file layer, so a true result means the system
// itself holds the name the UTF-8 bytes spell.
bool SystemSees(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

struct ScriptName {
  const char* utf8;
  const wchar_t* wide;
};
// Each entry spells one name twice: as UTF-8 bytes for the file layer and as a wide literal for
// the system check.
constexpr ScriptName kNames[] = {
    {"отчёт.txt", L"отчёт.txt"},
    {"テキスト.txt", L"テキスト.txt"},
    {"Ωμέγα café.txt", L"Ωμέγα café.txt"},
};

// The other test depends on this: 65001 is CP_UTF8, so the narrow names the file layer passes are
// read as UTF-8.
TEST(Utf8CodePage, IsTheAnsiCodePage) {
  EXPECT_EQ(GetACP(), 65001u);
}

TEST(Utf8CodePage, FileLayerNamesAreTheNamesTheySpell) {
  for (const ScriptName& name : kNames) {
    SCOPED_TRACE(name.utf8);
    TempDir dir;
    // The trailing backslash lets each case append a bare wide name.
    const std::wstring wide_dir = Wide(dir.path()) + L"\\";
    const std::string path = dir.File(name.utf8);
    const int fd = files::CreateExclusive(path);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(files::Write(fd, "12345", 5), 5);
    files::Close(fd);
    EXPECT_TRUE(SystemSees(wide_dir + name.wide));

    files::FileStatus status;
    ASSERT_TRUE(files::Stat(path, status));
    EXPECT_EQ(status.size, 5);
    std::vector<std::string> listed;
    ASSERT_TRUE(files::ListDirectory(dir.path(), listed));
    // The TempDir is fresh in each round, so the listing holds exactly this one name, and it must
    // come back as the same bytes.
    EXPECT_EQ(listed, std::vector<std::string>{name.utf8});

    // The folder name mixes Cyrillic with the case's own script, so a directory and the path
    // inside it both carry non-ASCII names.
    const std::string folder = dir.File(std::string("папка ") + name.utf8);
    ASSERT_TRUE(files::MakeDirectory(folder));
    EXPECT_TRUE(SystemSees(wide_dir + L"папка " + name.wide));
    const std::string moved = folder + "\\" + name.utf8;
    ASSERT_TRUE(files::Rename(path, moved));
    EXPECT_TRUE(SystemSees(wide_dir + L"папка " + name.wide + L"\\" + name.wide));
    // FullPath must hand the moved path back byte for byte, so resolving a path keeps its UTF-8
    // name intact.
    EXPECT_EQ(files::FullPath(moved), moved);
    EXPECT_TRUE(files::Remove(moved));
    EXPECT_FALSE(SystemSees(wide_dir + L"папка " + name.wide + L"\\" + name.wide));
    // Removes the now empty folder through the wide API; its result is not checked.
    RemoveDirectoryW((wide_dir + L"папка " + name.wide).c_str());
  }
}

}  // namespace
