#include "lib/util/text_helpers.h"

#include <gtest/gtest.h>

#include "lib/util/pronouns.h"
#include "platform/foundation/utf16.h"

namespace direra {
namespace {

struct TextCase {
  const char* input;
  const char* expected;
};

TEST(TextHelpersTest, Capitalisation) {
  for (const TextCase& c : {TextCase{"", ""}, TextCase{"a", "A"}, TextCase{"hello world", "Hello world"},
                            TextCase{"élan", "Élan"}, TextCase{"ßa", "SSa"}, TextCase{"1st place", "1st place"},
                            TextCase{"\xF0\x9F\x90\xA6 bird", "\xF0\x9F\x90\xA6 bird"}, TextCase{"hELLO", "HELLO"}}) {
    EXPECT_EQ(capitalize(c.input), c.expected) << c.input;
  }
  for (const TextCase& c : {TextCase{"dark brown", "Dark Brown"}, TextCase{"the lord of the rings", "The Lord of the Rings"},
                            TextCase{"a walk in the park", "A Walk in the Park"}, TextCase{"", ""},
                            TextCase{"and yet", "And yet"}, TextCase{"two  blanks", "Two  Blanks"},
                            TextCase{"x", "X"}, TextCase{"go with The flow", "Go with The Flow"}}) {
    EXPECT_EQ(toTitleCase(c.input), c.expected) << c.input;
  }
  EXPECT_EQ(getCapitalizedLabel("self care", true), "#Self Care");
  EXPECT_EQ(getCapitalizedLabel("self care", false), "Self Care");
  for (const TextCase& c : {TextCase{"hELLO World", "Hello world"}, TextCase{"", ""}, TextCase{"ÉCOLE", "École"},
                            TextCase{"drink WATER. then rest", "Drink water. then rest"}}) {
    EXPECT_EQ(toSentenceCase(c.input), c.expected) << c.input;
  }
  for (const TextCase& c : {TextCase{"drink water. then rest!  and sleep? ok", "Drink water. Then rest!  And sleep? Ok"},
                            TextCase{"  leading. 3 cats", "  Leading. 3 cats"}, TextCase{"", ""}}) {
    EXPECT_EQ(capitalizeEachSentence(c.input), c.expected) << c.input;
  }
}

TEST(TextHelpersTest, EnglishPhrases) {
  EXPECT_EQ(possesiveForm("James"), "James'");
  EXPECT_EQ(possesiveForm("JAMES"), "JAMES's");  // only a lower-case s counts
  EXPECT_EQ(possesiveForm("Kiwi"), "Kiwi's");
  EXPECT_EQ(possesiveForm(""), "'s");
  EXPECT_EQ(getLabeledCounter(1, "goals", "goal"), "1 goal");
  EXPECT_EQ(getLabeledCounter(0, "goals", "goal"), "0 goals");
  EXPECT_EQ(getLabeledCounter(12, "goals", "goal"), "12 goals");
  EXPECT_EQ(joinNaturalEnglish({}), "");
  EXPECT_EQ(joinNaturalEnglish({"tea"}), "tea");
  EXPECT_EQ(joinNaturalEnglish({"tea", "cake"}), "tea and cake");
  EXPECT_EQ(joinNaturalEnglish({"tea", "cake", "jam"}), "tea, cake, and jam");
  EXPECT_EQ(wrapInDoubleCurlyQuotes("hi"), "\u201Chi\u201D");
  EXPECT_EQ(breakableAtUnderscores("a_b__c"), "a_\u200Bb_\u200B_\u200Bc");
  EXPECT_EQ(toDisplaySafeLabel("  self_care-routine "), "self care\u2011routine");
  EXPECT_EQ(markUpTextToRenderedText("#!Drink_#water#!"), "Drink water");
  EXPECT_EQ(markUpTextToRenderedText(std::nullopt), "");
}

TEST(TextHelpersTest, SpokenLabelsAndTrim) {
  for (const TextCase& c : {TextCase{"Done", "Done,"}, TextCase{"  Done  ", "Done,"}, TextCase{"Done.", "Done."},
                            TextCase{"Why?", "Why?"}, TextCase{"Wait\u2026", "Wait\u2026"},
                            TextCase{"\u5B8C\u6210\u3002", "\u5B8C\u6210\u3002"}, TextCase{"", ""},
                            TextCase{"   ", ""}, TextCase{"a,", "a,"}}) {
    EXPECT_EQ(spokenLabelWithSeparator(c.input), c.expected) << c.input;
  }
  EXPECT_EQ(trim("\u00A0\t x y \u3000\uFEFF\n"), "x y");
  EXPECT_EQ(trim("\u00E9"), "\u00E9");
}

TEST(TextHelpersTest, TruncateCountsUtf16UnitsAndNeverSplitsAPair) {
  const std::string exactly25(25, 'a');
  EXPECT_EQ(truncateString(exactly25), exactly25);
  EXPECT_EQ(truncateString(std::string(26, 'a')), std::string(22, 'a') + "...");
  // 24 accented letters: 48 bytes but 24 units, so not cut.
  std::string accented;
  for (int i = 0; i < 24; ++i) accented += "\u00E9";
  EXPECT_EQ(truncateString(accented), accented);
  // An emoji straddling the 22nd unit is kept out whole rather than cut in half.
  const std::string text = std::string(21, 'a') + "\xF0\x9F\x90\xA6" + "bbbb";
  const std::string cut = truncateString(text);
  EXPECT_EQ(cut, std::string(21, 'a') + "...");
  EXPECT_TRUE(foundation::isValidUtf8(cut));
}

TEST(TextHelpersTest, AsciiQuestions) {
  EXPECT_TRUE(isAscii(""));
  EXPECT_TRUE(isAscii("Hello, world! ~\x7F"));
  EXPECT_FALSE(isAscii("caf\u00E9"));
  EXPECT_FALSE(isAscii("\xF0\x9F\x90\xA6"));
  for (const TextCase& c : {
           TextCase{"Caf\u00E9 cr\u00E8me br\u00FBl\u00E9e", "Cafe creme brulee"},
           TextCase{"Stretch \xF0\x9F\xA7\x98 now", "Stretch  now"},
           TextCase{"Sun \u2600\uFE0F and \u2764\uFE0F", "Sun  and "},
           TextCase{"Keycap 1\uFE0F\u20E3 done", "Keycap  done"},
           TextCase{"Flag \xF0\x9F\x87\xAF\xF0\x9F\x87\xB5!", "Flag !"},
           TextCase{"\u00A9 \u00AE \u2122 \u2139 x", "    x"},
           TextCase{"Arrows \u2194\u27A1 ok", "Arrows  ok"},
           TextCase{"\u65E5\u672C and 1 + 2", "\u65E5\u672C and 1 + 2"},  // other letters stay
           TextCase{"Family \xF0\x9F\x91\xA8\u200D\xF0\x9F\x91\xA9", "Family "},
       }) {
    EXPECT_EQ(removeNonAscii(c.input), c.expected) << c.input;
  }
  EXPECT_EQ(graphemeLength(""), 0);
  EXPECT_EQ(graphemeLength("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD e\u0301"), 3);
}

TEST(PronounsTest, FormsByGender) {
  struct Case {
    std::optional<Gender> gender;
    const char *heShe, *himHer, *hisHer, *setting;
  };
  const Case cases[] = {
      {Gender::male, "he", "him", "his", "He/Him"},
      {Gender::female, "she", "her", "her", "She/Her"},
      {Gender::neutral, "they", "them", "their", "They/Them"},
      {std::nullopt, "they", "them", "their", "They/Them"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pronounHeShe(c.gender), c.heShe);
    EXPECT_EQ(pronounHeShe(c.gender, {.capitalize = true}), capitalize(c.heShe));
    EXPECT_EQ(pronounHimHer(c.gender), c.himHer);
    EXPECT_EQ(pronounHisHer(c.gender), c.hisHer);
    EXPECT_EQ(pronounSetting(c.gender), c.setting);
  }
  EXPECT_EQ(static_cast<int>(Gender::neutral), 2);
  EXPECT_EQ(genderName(Gender::female), "female");
  EXPECT_EQ(genderFromName("male"), Gender::male);
  EXPECT_EQ(genderFromName("Male"), std::nullopt);
}

TEST(PronounsTest, GenderedTemplates) {
  const std::map<std::string, std::string> replacements = {{"#MICROPET_NAME", "#HE_SHE"},
                                                           {"#HAS_HAVE", "has"}};
  EXPECT_EQ(processGenderedTextTemplate(replacements, Gender::female,
                                        "#CAP_HE_SHE #HAS_HAVE a friend: #MICROPET_NAME loves #HIM_HER and #HIS_HER hat."),
            "She has a friend: #HE_SHE loves her and her hat.");
  EXPECT_EQ(processGenderedTextTemplate({{"#HAS_HAVE", "have"}}, Gender::neutral, "#CAP_HE_SHE #HAS_HAVE fun"),
            "They have fun");
  EXPECT_EQ(processGenderedTextTemplate({}, Gender::male, "no placeholders"), "no placeholders");
}

}  // namespace
}  // namespace direra
