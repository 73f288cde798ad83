#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "explorer/icons.h"
#include "platform/host.h"

namespace {

using explorer::IconCache;
using explorer::IconKind;

// A registry that knows .txt and nothing else, counting the questions it is asked.
std::vector<std::string> asked;
explorer::IconHandle TxtOnly(const std::string& extension) {
  asked.push_back(extension);
  return extension == ".txt" ? 1000 : 0;
}
explorer::IconHandle TxtAndDoc(const std::string& extension) {
  asked.push_back(extension);
  return extension == ".txt" ? 1000 : extension == ".doc" ? 2000 : 0;
}
explorer::IconHandle Nothing(const std::string& extension) {
  asked.push_back(extension);
  return 0;
}

IconKind Kind(const char* name, IconCache& cache, bool directory = false) {
  return explorer::ChooseItemIcon(name, directory, cache).kind;
}

TEST(ChooseItemIcon, NameRulesInTheirOrder) {
  IconCache none;
  none.extension_icon = Nothing;
  struct Case {
    const char* name;
    IconKind kind;
  };
  const Case cases[] = {
      {"dir/setup.exe", IconKind::kExecutable},  // ".exe" first, not the setup word
      {"a.exe.bak", IconKind::kExecutable},
      {"README", IconKind::kText},
      {"docs/LISEZMOI", IconKind::kText},
      {"INSTALL.TXT", IconKind::kSetup},         // no registered .txt
      {"Makefile", IconKind::kMake},
      {"notes.bitmap", IconKind::kPicture},
      {"favicon", IconKind::kPicture},
      {"config.sys", IconKind::kSetup},
      {"data.bin", IconKind::kUnknown},
      {"path/readme.dir/x", IconKind::kUnknown},  // only the last component counts
  };
  for (const Case& c : cases) EXPECT_EQ(Kind(c.name, none), c.kind) << c.name;
}

TEST(ChooseItemIcon, DirectoriesAndDrives) {
  IconCache cache;
  EXPECT_EQ(Kind("docs", cache, true), IconKind::kDirectory);
  EXPECT_EQ(Kind("C:", cache, true), IconKind::kDrive);
}

TEST(ChooseItemIcon, RegisteredExtensionWinsAndIsCached) {
  asked.clear();
  IconCache cache;
  cache.extension_icon = TxtOnly;
  auto icon = explorer::ChooseItemIcon("INSTALL.TXT", false, cache);
  EXPECT_EQ(icon.kind, IconKind::kRegistered);
  EXPECT_EQ(icon.handle, 1000);
  EXPECT_EQ(Kind("other.txt", cache), IconKind::kRegistered);
  EXPECT_EQ(asked, std::vector<std::string>({".txt"}));  // the second came from the cache
}

TEST(ChooseItemIcon, AlternatingExtensionsAskEachTime) {
  asked.clear();
  IconCache cache;
  cache.extension_icon = TxtAndDoc;
  for (const char* name : {"a.txt", "b.doc", "c.txt", "d.doc", "e.doc"}) Kind(name, cache);
  EXPECT_EQ(asked, std::vector<std::string>({".txt", ".doc", ".txt", ".doc"}));
  // An extension without an icon does not replace the cached one.
  asked.clear();
  cache.extension_icon = TxtOnly;
  for (const char* name : {"a.txt", "b.bin", "c.txt"}) Kind(name, cache);
  EXPECT_EQ(asked, std::vector<std::string>({".txt", ".bin"}));
}

std::vector<explorer::IconHandle> released;
void Release(explorer::IconHandle handle) { released.push_back(handle); }

// Each lookup makes a new icon: the one the cache lets go of is freed, the kept one is not.
TEST(ChooseItemIcon, ReplacedIconsAreReleased) {
  released.clear();
  IconCache cache;
  cache.extension_icon = TxtAndDoc;
  cache.release_icon = Release;
  for (const char* name : {"a.txt", "b.doc", "c.txt", "d.txt", "e.bin"}) Kind(name, cache);
  EXPECT_EQ(released, std::vector<explorer::IconHandle>({1000, 2000}));
  EXPECT_EQ(cache.handle, 1000);
}

TEST(RegistryIconRules, DefaultIconAndOpenCommandParsing) {
  explorer::IconLocation location;
  ASSERT_TRUE(explorer::ParseDefaultIcon("C:\\x\\shell32.dll,-152", location));
  EXPECT_EQ(location.file, "C:\\x\\shell32.dll");
  EXPECT_EQ(location.index, -152);
  ASSERT_TRUE(explorer::ParseDefaultIcon("a,b.dll,0x10", location));
  EXPECT_EQ(location.file, "a,b.dll");
  EXPECT_EQ(location.index, 16);
  ASSERT_TRUE(explorer::ParseDefaultIcon("f.ico,010", location));
  EXPECT_EQ(location.index, 8);
  EXPECT_FALSE(explorer::ParseDefaultIcon("noindex.ico", location));

  std::string program;
  ASSERT_TRUE(explorer::ProgramOfOpenCommand("C:\\prog\\viewer.exe %1", program));
  EXPECT_EQ(program, "C:\\prog\\viewer.exe ");  // cut just before the '%'
  ASSERT_TRUE(explorer::ProgramOfOpenCommand("notepad.exe /p", program));
  EXPECT_EQ(program, "notepad.exe ");
  EXPECT_FALSE(explorer::ProgramOfOpenCommand("notepad.exe", program));
}

#ifdef _WIN32
// The real registry under Wine: a registered type with a default icon yields an icon.
TEST(RegistryIconRules, ExtensionIconFromTheRegistry) {
  ASSERT_TRUE(host::RegistrySetValue(".brvtest", "", "brvtestfile"));
  ASSERT_TRUE(host::RegistrySetValue("brvtestfile\\defaulticon", "", "shell32.dll,3"));
  EXPECT_GE(explorer::ExtensionIcon(".brvtest"), explorer::kNoIconBelow);
  EXPECT_EQ(explorer::ExtensionIcon(".brvnothing"), 0);
}
#endif

}  // namespace
