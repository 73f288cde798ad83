// The key of an enciphering run: asked before the first compressed file unless the user
// chose to encipher with the key already set; a cancel leaves everything as it was; a key
// that does not fit the cipher is refused wherever it comes from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

namespace {

using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::TreatmentTest;
using testing_support::WriteFile;

constexpr const char* kRule = "______________________________________________________________";
constexpr const char* kNoFiles = "total    0 files,from       0 to       0 bytes";
constexpr const char* kNoKeyLine = "No key given : nothing compressed .";
constexpr const char* kChosenKey = "chosen by the user";

class CipherKey : public TreatmentTest {
 protected:
  std::string Input(const std::string& name, const std::string& content) {
    const std::string path = dir.File(name);
    WriteFile(path, content);
    return path;
  }

  // Restores `packed` with `key` in a fresh run, the packed file kept; true when the
  // restored bytes are `content`. The scripted host's record starts afresh.
  bool RestoresWith(const std::string& packed, const std::string& key, const std::string& input,
                    const std::string& content) {
    files::Remove(input);
    SetUp();
    script().key_answers.push_back(key);
    Run(packed, treatment::kModeRestore);
    const bool restored = files::Exists(input) && ReadFile(input) == content;
    files::Remove(input);
    return restored;
  }

  // Two items of one drop.
  void DropTwo(std::string& first, std::string& second) {
    treatment::Drop drop(settings, dialogue);
    drop.Dispatch(first);
    drop.Dispatch(second);
  }

  static bool Enciphered(const std::string& packed) {
    const std::string bytes = ReadFile(packed);
    return bytes.size() > 3 && (static_cast<unsigned char>(bytes[3]) & 0x20) != 0;
  }
};

TEST_F(CipherKey, TheKeyIsAskedOnlyWhenACompressionEnciphersAndTheUserWantsToBeAsked) {
  struct Case {
    int encipher;
    bool always_ask;
    bool asked;
    bool enciphered;
    const char* key;  // the key that restores it
  };
  // The setup's key stands for the "Always ask for the key" box unticked.
  const Case cases[] = {
      {1, true, true, true, kChosenKey},
      {1, false, false, true, "the setup's key"},
      {0, true, false, false, ""},
      {0, false, false, false, ""},
  };
  const std::string content = TextBytes(20000);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.encipher << c.always_ask);
    SetUp();
    const std::string input = Input("plain.txt", content);
    settings.encipher = c.encipher;
    settings.always_ask_key = c.always_ask;
    ASSERT_TRUE(common::SetKeyText(settings, "the setup's key"));
    script().new_key_answers.push_back(std::string(kChosenKey));
    const std::string packed = Run(input, treatment::kModeCompress);
    ASSERT_EQ(script().new_key_prompts.size(), c.asked ? 1u : 0u);
    if (c.asked) {
      EXPECT_EQ(script().new_key_prompts[0], input);
    }
    EXPECT_TRUE(script().boxes.empty());
    ASSERT_TRUE(files::Exists(packed));
    EXPECT_EQ(Enciphered(packed), c.enciphered);
    if (c.enciphered) {
      EXPECT_FALSE(RestoresWith(packed, common::kDefaultKey, input, content));
      EXPECT_TRUE(RestoresWith(packed, c.key, input, content));
    }
    files::Remove(packed);
  }
}

TEST_F(CipherKey, CancellingTheKeyWritesNothingKeepsTheInputsAndEndsTheRun) {
  ASSERT_TRUE(files::MakeDirectory(dir.File("folder")));
  const std::string first = Input("folder/one.txt", TextBytes(3000));
  const std::string second = Input("folder/two.txt", TextBytes(4000, 2));
  settings.encipher = 1;
  settings.destroy = 1;  // even so, nothing is treated, nothing deleted
  Run(dir.File("folder"), treatment::kModeCompress);

  ASSERT_EQ(script().new_key_prompts.size(), 1u);
  ASSERT_EQ(script().log.size(), 4u);
  EXPECT_EQ(script().log[0], "ZIP  :" + script().new_key_prompts[0]);
  EXPECT_EQ(script().log[1], kNoKeyLine);
  EXPECT_EQ(script().log[2], kRule);
  EXPECT_EQ(script().log[3], kNoFiles);
  EXPECT_TRUE(script().boxes.empty());
  std::vector<std::string> left;
  ASSERT_TRUE(files::ListDirectory(dir.File("folder"), left));
  EXPECT_EQ(left.size(), 2u);
  EXPECT_EQ(ReadFile(first), TextBytes(3000));
  EXPECT_EQ(ReadFile(second), TextBytes(4000, 2));
  EXPECT_TRUE(outcome.totals.any_error);
}

TEST_F(CipherKey, OneKeyServesEveryFileOfTheRun) {
  ASSERT_TRUE(files::MakeDirectory(dir.File("folder")));
  const std::string first = Input("folder/one.txt", TextBytes(3000));
  const std::string second = Input("folder/two.txt", TextBytes(4000, 2));
  settings.encipher = 1;
  script().new_key_answers.push_back(std::string(kChosenKey));
  Run(dir.File("folder"), treatment::kModeCompress);
  EXPECT_EQ(script().new_key_prompts.size(), 1u);
  EXPECT_EQ(outcome.totals.files_treated, 2u);
  EXPECT_TRUE(RestoresWith(first + ".bvz", kChosenKey, first, TextBytes(3000)));
  EXPECT_TRUE(RestoresWith(second + ".bvz", kChosenKey, second, TextBytes(4000, 2)));
}

TEST_F(CipherKey, RestoringAsksForNoKeyToEncipherWith) {
  const std::string input = Input("plain.txt", TextBytes(3000));
  const std::string packed = Run(input, treatment::kModeCompress);
  files::Remove(input);
  SetUp();
  settings.encipher = 1;
  Run(packed, treatment::kModeRestore);
  EXPECT_TRUE(script().new_key_prompts.empty());
  EXPECT_EQ(ReadFile(input), TextBytes(3000));
}

TEST_F(CipherKey, ADropAsksOnceForAllItsItems) {
  const std::string first = Input("one.txt", TextBytes(3000));
  const std::string second = Input("two.txt", TextBytes(3000, 2));
  settings.encipher = 1;
  script().new_key_answers.push_back(std::string(kChosenKey));
  std::string first_path = first;
  std::string second_path = second;
  DropTwo(first_path, second_path);
  EXPECT_EQ(script().new_key_prompts.size(), 1u);
  EXPECT_TRUE(files::Exists(first + ".bvz"));
  EXPECT_TRUE(files::Exists(second + ".bvz"));

  // The next drop asks again; a cancel there holds for every item of it.
  files::Remove(first + ".bvz");
  files::Remove(second + ".bvz");
  first_path = first;
  second_path = second;
  DropTwo(first_path, second_path);
  EXPECT_EQ(script().new_key_prompts.size(), 2u);
  EXPECT_FALSE(files::Exists(first + ".bvz"));
  EXPECT_FALSE(files::Exists(second + ".bvz"));
}

// A key longer than the cipher holds was cut, so that another key with the same first 29
// characters restored the file. It is refused now, wherever it comes from.
TEST_F(CipherKey, AKeyLongerThanTheCipherHoldsIsRefusedNotCut) {
  const std::string fits(29, 'k');
  const std::string content = TextBytes(5000);
  const std::string input = Input("plain.txt", content);
  settings.encipher = 1;
  script().new_key_answers.push_back(fits + "-and-more");
  Run(input, treatment::kModeCompress);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "Brivana error");
  EXPECT_NE(script().boxes[0].text.find("at most 29 characters"), std::string::npos);
  EXPECT_FALSE(files::Exists(input + ".bvz"));
  EXPECT_EQ(settings.key_text, common::kDefaultKey);

  SetUp();
  settings.encipher = 1;
  script().new_key_answers.push_back(fits);
  const std::string packed = Run(input, treatment::kModeCompress);
  ASSERT_TRUE(Enciphered(packed));
  files::Remove(input);

  SetUp();
  script().key_answers.push_back(fits + "x");
  Run(packed, treatment::kModeRestore);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_NE(script().boxes[0].text.find("at most 29 characters"), std::string::npos);
  EXPECT_FALSE(files::Exists(input));
  EXPECT_TRUE(files::Exists(packed));
  EXPECT_TRUE(RestoresWith(packed, fits, input, content));
}

}  // namespace
