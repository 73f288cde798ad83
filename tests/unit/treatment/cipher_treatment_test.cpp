// Enciphered compressed files: the key prompt, right and wrong keys, cancelling, and the
// clear first 68 bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/host.h"
#include "treatment_env.h"

namespace {

using testing_support::RandomBytes;
using testing_support::ReadFile;
using testing_support::TextBytes;
using testing_support::ThreadedTreatmentTest;
using testing_support::WriteFile;

// The exact wrong-key box text, spaces included; each of the three runs in
// WrongKeyGivesOnlyTheKeyMessage must match it character for character.
constexpr const char* kWrongKeyText =
    " Brivana alert message :\n\nEncrypted file\nand the key you give me  \ndoes not "
    "correspond \n\nSorry , I can 't restore this file\n\n ";

// Runs once for each thread parameter. Encipher leaves `input` and `packed` holding their paths
// across its SetUp call, because the base SetUp cannot reach these fields of this class, so a test
// can go on to restore or recompress the same names.
class CipherTreatment : public ThreadedTreatmentTest {
 protected:
  // Compresses `content` as "plain.txt" with the cipher on and `key`; returns the packed path.
  std::string Encipher(const std::string& content, const std::string& key) {
    // `packed` is `input` with ".bvz" appended, the name the compression run is expected to write
    // and later tests read or restore.
    input = dir.File("plain.txt");
    packed = input + ".bvz";
    WriteFile(input, content);
    FixTimes();
    settings.encipher = 1;
    script().new_key_answers.push_back(key);  // asked before enciphering, as it starts
    Run(input, treatment::kModeCompress);
    // Exactly one new-key prompt, naming the input; no prompt or a second one fails the test.
    EXPECT_EQ(script().new_key_prompts, std::vector<std::string>{input});
    // With the input gone, a later restore must recreate it, and the tests check its existence or
    // content afterwards.
    files::Remove(input);
    SetUp();  // a fresh run: the switch is off again, the key is the default
    return packed;
  }
  // The same time stamp in every header written from this input.
  void FixTimes() { ASSERT_TRUE(host::SetFileTimes(input, 1000000000, 1000000000)); }
  std::string input;
  std::string packed;
};

// Round trip: one key prompt for the packed path, no box, and the restored bytes equal the
// original.
TEST_P(CipherTreatment, RightKeyRestores) {
  const std::string content = TextBytes(60000);
  Encipher(content, "secret");
  script().key_answers.push_back(std::string("secret"));
  Run(packed, treatment::kModeRestore);
  EXPECT_EQ(script().key_prompts, std::vector<std::string>{packed});
  EXPECT_TRUE(script().boxes.empty());
  EXPECT_TRUE(ReadFile(input) == content);
}

// The same content is packed twice with the same time stamp, once enciphered and once plain, so
// any byte difference comes from the cipher alone.
TEST_P(CipherTreatment, EncipheredBytesStartAtOffset68) {
  const std::string content = TextBytes(20000);
  const std::string enciphered = ReadFile(Encipher(content, "secret"));
  files::Remove(packed);
  WriteFile(input, content);
  FixTimes();
  // Encipher's SetUp has turned the switch off again, so this run writes a plain file under the
  // same packed name.
  Run(input, treatment::kModeCompress);
  const std::string plain = ReadFile(packed);
  // Equal sizes show that enciphering leaves the length unchanged.
  ASSERT_EQ(enciphered.size(), plain.size());
  // Byte 3 holds the flags. The cipher adds 0x20 to the plain 0x08, giving 0x08 | 0x20 = 0x28.
  EXPECT_EQ(enciphered[3], '\x28');  // name | enciphered
  EXPECT_EQ(plain[3], '\x08');
  // substr(4, 64) covers offsets 4 through 67, which stay clear. The tail from offset 68 must
  // differ.
  EXPECT_EQ(enciphered.substr(4, 64), plain.substr(4, 64));
  EXPECT_TRUE(enciphered.substr(68) != plain.substr(68));
}

TEST_P(CipherTreatment, ShortFileDiffersOnlyInTheFlag) {
  const std::string enciphered = ReadFile(Encipher("short text", "secret"));
  // A size below 69 means every byte falls inside the 68 clear bytes, so nothing is enciphered at
  // all.
  ASSERT_LT(enciphered.size(), 69u);
  files::Remove(packed);
  WriteFile(input, "short text");
  FixTimes();
  Run(input, treatment::kModeCompress);
  std::string plain = ReadFile(packed);
  // Setting the 0x20 flag bit on the plain copy must make the two files identical.
  plain[3] = static_cast<char>(plain[3] | 0x20);
  EXPECT_EQ(enciphered, plain);
}

// Three contents are each packed under "secret" and restored with "Secret", a key that differs
// only in case.
TEST_P(CipherTreatment, WrongKeyGivesOnlyTheKeyMessage) {
  // Whatever part of the decoding a wrong key upsets, the message is the same.
  for (const std::string& content : {TextBytes(60000), RandomBytes(300), TextBytes(500)}) {
    Encipher(content, "secret");
    // The only key answer queued is the wrong one, so exactly one restore attempt is made.
    script().key_answers.push_back(std::string("Secret"));
    Run(packed, treatment::kModeRestore);
    ASSERT_EQ(script().boxes.size(), 1u);
    EXPECT_EQ(script().boxes[0].caption, "Decryption error");
    EXPECT_EQ(script().boxes[0].text, kWrongKeyText);
    EXPECT_FALSE(files::Exists(input));
    EXPECT_TRUE(files::Exists(packed));
    EXPECT_EQ(outcome.totals.files_treated, 0u);
    // Removing the packed file lets the next iteration compress to a name that is not already
    // taken.
    files::Remove(packed);
  }
}

// Half of the packed file with the right key still ends in the key error, with exactly one box and
// no restored file.
TEST_P(CipherTreatment, TruncatedEncipheredFileIsNeverOfferedRecovery) {
  Encipher(TextBytes(60000), "secret");
  const std::string bytes = ReadFile(packed);
  WriteFile(packed, bytes.substr(0, bytes.size() / 2));
  script().key_answers.push_back(std::string("secret"));
  Run(packed, treatment::kModeRestore);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].caption, "Decryption error");
  EXPECT_FALSE(files::Exists(input));
}

// A std::nullopt answer cancels the key prompt.
TEST_P(CipherTreatment, CancelledPromptLeavesNothing) {
  Encipher(TextBytes(5000), "secret");
  script().key_answers.push_back(std::nullopt);
  Run(packed, treatment::kModeRestore);
  // After a cancel the log holds only the file line, the separator and a zero total.
  const std::vector<std::string> log = {
      "UNZIP:" + packed, "______________________________________________________________",
      "total    0 files,from       0 to       0 bytes"};
  EXPECT_EQ(script().log, log);
  EXPECT_TRUE(script().boxes.empty());
  EXPECT_FALSE(files::Exists(input));
  EXPECT_EQ(outcome.totals.files_treated, 0u);
}

// The key is set before the run so that a previous key exists to keep. The empty answer brings one
// box, and the restore then succeeds with the kept key.
TEST_P(CipherTreatment, EmptyKeyIsRefusedAndThePreviousOneKept) {
  const std::string content = TextBytes(5000);
  Encipher(content, "secret");
  common::SetKeyText(settings, "secret");
  script().key_answers.push_back(std::string());
  Run(packed, treatment::kModeRestore);
  ASSERT_EQ(script().boxes.size(), 1u);
  EXPECT_EQ(script().boxes[0].text,
            "An empty key cannot restore anything:\nthe previous key is kept.");
  EXPECT_EQ(settings.key_text, "secret");
  EXPECT_TRUE(ReadFile(input) == content);
}

// The file is compressed with the switch off. After the reset, the switch is turned on for the
// restore only, and the restore must still prompt for nothing.
TEST_P(CipherTreatment, PlainFileNeverAsksForAKey) {
  input = dir.File("plain.txt");
  WriteFile(input, TextBytes(5000));
  Run(input, treatment::kModeCompress);
  files::Remove(input);
  SetUp();
  settings.encipher = 1;  // the switch is for writing only
  Run(input + ".bvz", treatment::kModeRestore);
  EXPECT_TRUE(script().key_prompts.empty());
  EXPECT_TRUE(files::Exists(input));
}

// Each test runs with the parameter 1 and then 2, under the prefix Threads.
INSTANTIATE_TEST_SUITE_P(Threads, CipherTreatment, ::testing::Values(1, 2));

}  // namespace
