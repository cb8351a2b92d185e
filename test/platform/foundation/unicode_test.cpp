// UTF-16 counting and index mapping over UTF-8 text, and grapheme clusters.
#include <gtest/gtest.h>

#include "platform/foundation/characters.h"
#include "platform/foundation/utf16.h"

namespace foundation {
namespace {

const std::string kThumb = "\U0001F44D\U0001F3FD";  // thumbs up, medium skin tone

TEST(Utf16, ThumbWithSkinToneIsOneCharacterAndFourUnits) {
  EXPECT_EQ(utf16Length(kThumb), 4);
  EXPECT_EQ(graphemeCount(kThumb), 1);
  EXPECT_EQ(Characters(kThumb).length(), 1);
  EXPECT_EQ(toUtf16(kThumb), u"\U0001F44D\U0001F3FD");
}

TEST(Utf16, LengthsCountCodeUnits) {
  struct Case {
    std::string text;
    int units;
    int characters;
  };
  for (const auto& c : std::vector<Case>{{"", 0, 0},
                                         {"abc", 3, 3},
                                         {"h\u00e9llo", 5, 5},
                                         {"e\u0301", 2, 1},  // e + combining acute
                                         {"\u4f60\u597d", 2, 2},
                                         {"\U0001F1E9\U0001F1EA", 4, 1},  // a flag: two regional indicators
                                         {"\U0001F468\u200D\U0001F469\u200D\U0001F467", 8, 1},  // family (ZWJ)
                                         {"a\r\nb", 4, 3}}) {
    EXPECT_EQ(utf16Length(c.text), c.units) << c.text;
    EXPECT_EQ(graphemeCount(c.text), c.characters) << c.text;
    EXPECT_EQ(fromUtf16(toUtf16(c.text)), c.text);
  }
}

TEST(Utf16, IndicesMapBothWays) {
  const std::string text = "a" + kThumb + "\u00e9b";  // bytes: 1 + 8 + 2 + 1
  EXPECT_EQ(utf8ToUtf16Index(text, 0), 0);
  EXPECT_EQ(utf8ToUtf16Index(text, 1), 1);
  EXPECT_EQ(utf8ToUtf16Index(text, 5), 3);
  EXPECT_EQ(utf8ToUtf16Index(text, 3), 1);  // inside the first emoji: its start
  EXPECT_EQ(utf8ToUtf16Index(text, 9), 5);
  EXPECT_EQ(utf8ToUtf16Index(text, 12), 7);
  EXPECT_EQ(utf8ToUtf16Index(text, 99), 7);
  EXPECT_EQ(utf16ToUtf8Index(text, 1), 1u);
  EXPECT_EQ(utf16ToUtf8Index(text, 2), 1u);  // between the halves of a pair: the pair's start
  EXPECT_EQ(utf16ToUtf8Index(text, 3), 5u);
  EXPECT_EQ(utf16ToUtf8Index(text, 6), 11u);
  EXPECT_EQ(utf16ToUtf8Index(text, 7), 12u);
  EXPECT_EQ(utf16ToUtf8Index(text, 100), 12u);
  EXPECT_EQ(utf16ToUtf8Index(text, -3), 0u);
  EXPECT_EQ(utf16CodeUnitAt(text, 1), char16_t(0xD83D));
  EXPECT_EQ(utf16CodeUnitAt(text, 2), char16_t(0xDC4D));
  EXPECT_EQ(utf16CodeUnitAt(text, 6), u'b');
  EXPECT_EQ(utf16CodeUnitAt(text, 7), std::nullopt);
}

TEST(Utf16, CutsKeepTheirLengthEvenThroughASurrogatePair) {
  const std::string text = "ab" + kThumb + "cd";  // units: a b [2] [2] c d = 8
  EXPECT_EQ(utf16Substring(text, 0, 2), "ab");
  EXPECT_EQ(utf16Substring(text, 2, 6), kThumb);
  EXPECT_EQ(utf16Substring(text, 6), "cd");
  // Cutting after the high surrogate keeps that half as U+FFFD: the result is still 3 units long.
  std::string cut = utf16Substring(text, 0, 3);
  EXPECT_EQ(cut, "ab\uFFFD");
  EXPECT_EQ(utf16Length(cut), 3);
  EXPECT_EQ(utf16Length(utf16Substring(text, 3, 7)), 4);
  EXPECT_EQ(utf16Substring(text, 5, 2), "");
  EXPECT_EQ(utf16Substring(text, -4, 99), text);
}

TEST(Utf16, MalformedBytesCountAsOneReplacementEach) {
  struct Case {
    std::string bytes;
    int units;
  };
  for (const auto& c : std::vector<Case>{{"\xFF", 1},
                                         {"a\xC3", 2},               // truncated sequence
                                         {"\xC0\xAF", 2},            // overlong '/'
                                         {"\xED\xA0\x80", 3},        // an encoded surrogate
                                         {"\xF4\x90\x80\x80", 4},    // past U+10FFFF
                                         {"\xE2\x82", 2}}) {
    EXPECT_FALSE(isValidUtf8(c.bytes));
    EXPECT_EQ(utf16Length(c.bytes), c.units);
    std::string clean = sanitizeUtf8(c.bytes);
    EXPECT_TRUE(isValidUtf8(clean));
    EXPECT_EQ(utf16Length(clean), c.units);
  }
  EXPECT_EQ(fromUtf16(u"x\xD800y"), "x\uFFFDy");  // a lone surrogate
}

TEST(Characters, TakesAndSkipsWholeCharacters) {
  Characters chars("ok" + kThumb + "e\u0301!");
  EXPECT_EQ(chars.length(), 5);
  EXPECT_EQ(chars.take(3), "ok" + kThumb);
  EXPECT_EQ(chars.skip(3), "e\u0301!");
  EXPECT_EQ(chars.takeLast(2), "e\u0301!");
  EXPECT_EQ(chars.skipLast(4), "o");
  EXPECT_EQ(chars.take(99), chars.string());
  EXPECT_EQ(chars.skip(-1), chars.string());
  EXPECT_EQ(chars.at(2), kThumb);
  EXPECT_EQ(chars.last(), "!");
  EXPECT_EQ(chars.at(9), "");
  EXPECT_EQ(chars.characterIndexOfUtf16(4), 2);  // inside the emoji
  EXPECT_EQ(chars.characterIndexOfUtf16(6), 3);
  std::vector<std::string> seen;
  for (auto c : chars) seen.emplace_back(c);
  EXPECT_EQ(seen.size(), 5u);
  EXPECT_TRUE(Characters("").isEmpty());
}

TEST(Characters, WordBoundaries) {
  const std::string text = "hello, big world";
  EXPECT_EQ(wordBoundaryAt(text, 2), (std::pair<size_t, size_t>{0, 5}));
  EXPECT_EQ(wordBoundaryAt(text, 5), (std::pair<size_t, size_t>{5, 6}));
  EXPECT_EQ(wordBoundaryAt(text, text.size()), (std::pair<size_t, size_t>{11, 16}));
  EXPECT_EQ(wordBoundaryAt("", 0), (std::pair<size_t, size_t>{0, 0}));
}

}  // namespace
}  // namespace foundation
