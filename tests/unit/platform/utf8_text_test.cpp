// Names as the windowed face hands them to the system's UTF-16 calls, and their length in
// characters for the explorer's columns: every script intact, bad bytes replaced one by one.
#include <gtest/gtest.h>

#include <string>

#include "platform/utf8_text.h"

namespace {

struct Case {
  const char* what;
  std::string utf8;
  std::u16string utf16;
  std::size_t characters;
};

const Case kCases[] = {
    {"empty", "", u"", 0},
    {"ASCII", "readme.txt", u"readme.txt", 10},
    {"Cyrillic", "отчёт.txt", u"отчёт.txt", 9},
    {"Japanese", "テキスト.txt", u"テキスト.txt", 8},
    {"Greek", "αβγ.txt", u"αβγ.txt", 7},
    {"beyond the first plane", "\xF0\x9F\x93\x81 a", u"\U0001F4C1 a", 3},
    {"a stray continuation byte",
     "a\x80"
     "b",
     u"a\uFFFDb", 3},
    {"a cut sequence at the end", "ab\xD0", u"ab\uFFFD", 3},
    {"a cut sequence before ASCII",
     "\xE3\x83"
     "x",
     u"\uFFFD\uFFFDx", 3},
    {"an overlong slash", "\xC0\xAF", u"\uFFFD\uFFFD", 2},
    {"a surrogate", "\xED\xA0\x80", u"\uFFFD\uFFFD\uFFFD", 3},
    {"past U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD", 4},
    {"a lead byte that never starts",
     "\xFF"
     "z",
     u"\uFFFDz", 2},
    {"Latin-1 bytes", "caf\xE9", u"caf\uFFFD", 4},
};

TEST(Utf8Text, ToUtf16AndCharacterCount) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(utf8_text::ToUtf16(c.utf8), c.utf16);
    EXPECT_EQ(utf8_text::CharacterCount(c.utf8), c.characters);
  }
}

}  // namespace
