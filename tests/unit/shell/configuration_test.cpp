/*
 * Tests how the shell reads and writes its settings in the profile file. It covers the defaults on
 * a first start, the range checks, the order keys are written in, the window corner, the on-top
 * flag, where the file lives and the length limit of the key. The fixture points the configuration
 * at a scratch folder, and each test starts from StartSettings. Values from the file arrive only
 * when ReadConfiguration or ReadWindowSettings runs. Store writes raw text under one key, so the
 * readers also get values the setup dialog would never write.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "common/settings.h"
#include "platform/files.h"
#include "platform/host.h"
#include "common/ini_file.h"
#include "shell/configuration.h"
#include "scratch_configuration.h"
#include "test_files.h"

namespace {

// Points the configuration at a scratch file for the test and removes it afterwards.
class Configuration : public ::testing::Test {
 protected:
  // The scratch configuration is set up first, so IniPath() in every later call names a file
  // inside dir_.
  void SetUp() override {
    testing_support::UseScratchConfiguration(dir_);
    settings = common::StartSettings();
  }
  // In tests that never write, the file does not exist; the result of Remove is ignored.
  void TearDown() override { files::Remove(common::IniPath()); }

  void Store(const char* key, const char* value) {
    host::ProfileWriteString("configuration", key, value, common::IniPath());
  }

  common::Settings settings;
  testing_support::TempDir dir_;
};

TEST_F(Configuration, FirstStartWithoutFileGivesTheDefaults) {
  shell::ReadConfiguration(settings);
  shell::ReadWindowSettings(settings);
  EXPECT_EQ(settings.destination, "");
  EXPECT_EQ(settings.viewver, "");
  EXPECT_EQ(settings.destroy, 1);
  EXPECT_EQ(settings.recursif, 1);
  EXPECT_EQ(settings.WIN95, 1);
  EXPECT_EQ(settings.taux_compression, 6);
  EXPECT_EQ(settings.association, 0);
  EXPECT_EQ(settings.use_destination, 0);
  EXPECT_EQ(settings.Install, 0);
  EXPECT_EQ(settings.ontop, 0);
  // A missing position reads as INT_MIN. It is written as -2147483647 - 1 because 2147483648 alone
  // is not an int literal.
  EXPECT_EQ(settings.zx, -2147483647 - 1);
  EXPECT_EQ(settings.zy, -2147483647 - 1);
  EXPECT_EQ(settings.key_text, "Sw Vhf");
}

TEST_F(Configuration, LevelOutsideOneToNineReadsAsSix) {
  struct Case {
    const char* stored;
    int expected;
  };
  // Both ends, 1 and 9, are kept; 0, 12 and a non-number all fall back to 6.
  for (const Case& c : {Case{"0", 6}, Case{"12", 6}, Case{"9", 9}, Case{"1", 1}, Case{"x", 6}}) {
    Store("taux_compression", c.stored);
    // Settings are restarted in each round, so only the value just stored can reach the read.
    settings = common::StartSettings();
    shell::ReadConfiguration(settings);
    EXPECT_EQ(settings.taux_compression, c.expected) << c.stored;
  }
}

// "threads" is set in the file by hand (0 or absent: one per processor); the setup dialog's
// rewrite of the section leaves it as it stands.
TEST_F(Configuration, ThreadsAreReadAndKeptThroughTheSetupRewrite) {
  struct Case {
    const char* stored;
    int expected;
  };
  settings = common::StartSettings();
  shell::ReadConfiguration(settings);
  EXPECT_EQ(settings.threads, 0);
  // A negative or unreadable count reads as 0, the same as an absent key.
  for (const Case& c : {Case{"3", 3}, Case{"0", 0}, Case{"-2", 0}, Case{"x", 0}, Case{"16", 16}}) {
    Store("threads", c.stored);
    settings = common::StartSettings();
    shell::ReadConfiguration(settings);
    EXPECT_EQ(settings.threads, c.expected) << c.stored;
  }
  // The last value stored was "16". WriteConfiguration does not write threads (see the expected
  // file in WritesKeysInTheOrderGiven), so the hand-set value survives the rewrite.
  shell::WriteConfiguration(settings);
  settings = common::StartSettings();
  shell::ReadConfiguration(settings);
  EXPECT_EQ(settings.threads, 16);
}

TEST_F(Configuration, WriteThenReadRoundTripsEverySetting) {
  settings.destination = "d:\\out dir\\";
  settings.viewver = "c:\\tools\\view.exe";
  settings.use_destination = 1;
  settings.Install = 1;
  settings.destroy = 0;
  settings.use_arbo = 1;
  settings.WIN95 = 0;
  settings.recursif = 0;
  settings.taux_compression = 9;
  settings.association = 2;
  shell::WriteConfiguration(settings);
  // A copy is taken before settings are reset, so the comparisons below check against what was
  // written.
  const common::Settings written = settings;
  settings = common::StartSettings();
  shell::ReadConfiguration(settings);
  EXPECT_EQ(settings.destination, written.destination);
  EXPECT_EQ(settings.viewver, written.viewver);
  EXPECT_EQ(settings.use_destination, 1);
  EXPECT_EQ(settings.Install, 1);
  EXPECT_EQ(settings.destroy, 0);
  EXPECT_EQ(settings.use_arbo, 1);
  EXPECT_EQ(settings.WIN95, 0);
  EXPECT_EQ(settings.recursif, 0);
  EXPECT_EQ(settings.taux_compression, 9);
  EXPECT_EQ(settings.association, 2);
}

TEST_F(Configuration, WritesKeysInTheOrderGiven) {
  shell::WriteConfiguration(settings);
  // There are ten keys, each followed by CRLF, in a fixed order. threads, ontop, zx and zy are not
  // among them.
  EXPECT_EQ(testing_support::ReadFile(common::IniPath()),
            "[configuration]\r\ndestination=" + settings.destination +
                "\r\nuse_destination=0\r\nviewver=\r\ndestroy=1\r\nuse_arbo=0\r\nWIN95=1\r\n"
                "recursif=1\r\ntaux_compression=6\r\nassociation=0\r\nInstall=0\r\n");
}

TEST_F(Configuration, WindowPositionStoresTheOuterCorner) {
  struct Case {
    int x, y, zx, zy;
  };
  for (const Case& c : {Case{1200, 300, -4, 277}, Case{100, 900, 96, -23}, Case{4, 23, 0, 0}}) {
    // Each round reads the position back from a fresh start, so the expected pair is what the file
    // holds, not what WriteWindowPosition left in settings.
    shell::WriteWindowPosition(settings, c.x, c.y);
    settings = common::StartSettings();
    shell::ReadWindowSettings(settings);
    EXPECT_EQ(settings.zx, c.zx);
    EXPECT_EQ(settings.zy, c.zy);
  }
}

TEST_F(Configuration, OnTopToggledTwiceStoresZero) {
  shell::WriteOnTop(settings, 1);
  shell::WriteOnTop(settings, 0);
  // The default "?" tells a missing key apart from any value that was stored.
  EXPECT_EQ(host::ProfileGetString("configuration", "ontop", "?", common::IniPath()), "0");
}

TEST(IniPath, ReplacesTheProgramsExtension) {
  // Only the last extension is replaced, always by upper-case INI; dots in "a.b" and "prog.x"
  // stay.
  EXPECT_EQ(common::IniPathFor("C:\\BRIVANA\\BRIVANA.EXE"), "C:\\BRIVANA\\BRIVANA.INI");
  EXPECT_EQ(common::IniPathFor("C:\\a.b\\prog.x.exe"), "C:\\a.b\\prog.x.INI");
}

#ifndef _WIN32
// XDG_CONFIG_HOME wins while it is set; once it is unset, the path falls back to HOME/.config.
// Both change the environment of the whole test process.
TEST(IniPath, ProgramWithoutExtensionUsesTheXdgFolder) {
  setenv("XDG_CONFIG_HOME", "/tmp/xdg", 1);
  EXPECT_EQ(common::IniPathFor("/usr/bin/brivana"), "/tmp/xdg/brivana/brivana.ini");
  // A '.' in a folder name is not the program's extension.
  EXPECT_EQ(common::IniPathFor("/home/u/.local/bin/brivana"), "/tmp/xdg/brivana/brivana.ini");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", "/home/someone", 1);
  EXPECT_EQ(common::IniPathFor("/usr/bin/brivana"), "/home/someone/.config/brivana/brivana.ini");
}
#endif

std::string Repeated(const std::string& unit, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += unit;
  return text;
}

// The limit is counted in bytes, not characters: 29 bytes are taken and 30 are refused, so 14
// two-byte Cyrillic letters (28 bytes) fit and 15 (30 bytes) do not. An empty key is refused too.
// A refused key leaves key_text at kDefaultKey.
TEST(Settings, AKeyThatDoesNotFitIsRefusedNeverCut) {
  struct Case {
    std::string typed;
    bool taken;
  };
  const Case cases[] = {
      {Repeated("k", 29), true},
      {"x", true},
      {Repeated("k", 30), false},
      {Repeated("k", 40), false},
      {Repeated("\xd0\xb6", 14), true},   // 28 bytes of Cyrillic
      {Repeated("\xd0\xb6", 15), false},  // 30 bytes: more than the buffer holds
      {"", false},
  };
  for (const Case& c : cases) {
    common::Settings settings = common::StartSettings();
    EXPECT_EQ(common::SetKeyText(settings, c.typed), c.taken) << c.typed.size();
    EXPECT_EQ(settings.key_text, c.taken ? c.typed : std::string(common::kDefaultKey))
        << c.typed.size();
  }
}

}  // namespace
