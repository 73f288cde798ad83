// What a treatment does with symbolic links in a walked folder, and with the permissions of
// what it writes.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <string>
#include <vector>

#include "folder_tree.h"
#include "platform/files.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

class LinksAndModes : public TreatmentTest {};

#ifndef _WIN32
std::uint32_t PermissionsOf(const std::string& path) {
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
  return st.st_mode & 07777;
}

// d/alias -> d/real: a walk of d treats real's file once, and never through the link. A link
// to a folder above it (a loop) is not followed either.
TEST_F(LinksAndModes, WalkDoesNotFollowLinksToFolders) {
  const std::string d = dir.File("d");
  ASSERT_TRUE(files::MakeDirectory(d));
  ASSERT_TRUE(files::MakeDirectory(d + "/real"));
  WriteFile(d + "/real/x.txt", "some text some text some text some text\n");
  ASSERT_EQ(::symlink("real", (d + "/alias").c_str()), 0);
  ASSERT_EQ(::symlink("..", (d + "/real/up").c_str()), 0);

  Run(d, treatment::kModeCompress);
  EXPECT_EQ(
      testing_support::ListTree(d),
      (std::vector<std::string>{"alias", "real/", "real/up", "real/x.txt", "real/x.txt.bvz"}));
  EXPECT_EQ(outcome.totals.files_treated, 1u);
  EXPECT_FALSE(outcome.totals.any_error);
}

// A link named on the command line (a drop) is what the user chose: it is followed.
TEST_F(LinksAndModes, LinkToAFolderGivenByTheUserIsFollowed) {
  const std::string real = dir.File("real");
  ASSERT_TRUE(files::MakeDirectory(real));
  WriteFile(real + "/x.txt", "some text some text some text some text\n");
  ASSERT_EQ(::symlink("real", dir.File("alias").c_str()), 0);
  Run(dir.File("alias"), treatment::kModeCompress);
  EXPECT_TRUE(files::Exists(real + "/x.txt.bvz"));
  EXPECT_EQ(outcome.totals.files_treated, 1u);
}

// A compression and its restore give their outputs the permissions of their inputs: a private
// file stays private, a script stays runnable.
TEST_F(LinksAndModes, OutputsTakeTheInputsPermissions) {
  for (const std::uint32_t mode : {0600u, 0755u, 0640u}) {
    SCOPED_TRACE(mode);
    SetUp();
    const std::string input = dir.File("f" + std::to_string(mode));
    WriteFile(input, "#!/bin/sh\necho some text to compress and restore\n");
    ASSERT_EQ(::chmod(input.c_str(), mode), 0);
    settings.destroy = 1;
    const std::string packed = Run(input, treatment::kModeCompress);
    ASSERT_FALSE(files::Exists(input));
    EXPECT_EQ(PermissionsOf(packed), mode);
    const std::string restored = Run(packed, treatment::kModeRestore);
    EXPECT_EQ(restored, input);
    EXPECT_EQ(PermissionsOf(restored), mode);
  }
}
#endif

}  // namespace
