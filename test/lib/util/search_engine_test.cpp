#include "lib/util/search_engine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace direra {
namespace {

struct Entry {
  std::string title;
  std::string subtitle;
  double boost = 1;
};

std::vector<std::string> titles(const std::vector<Entry>& entries) {
  std::vector<std::string> out;
  for (const Entry& e : entries) out.push_back(e.title);
  return out;
}

const std::function<std::string(const Entry&)> byTitle = [](const Entry& e) { return e.title; };

TEST(SearchEngineTest, TermsSkipStopWordsAndBlanks) {
  EXPECT_EQ(searchTerms("Drink  a Glass of WATER "), (std::vector<std::string>{"drink", "glass", "water"}));
  EXPECT_EQ(searchTerms("the and of all not"), std::vector<std::string>{});
  EXPECT_EQ(searchTerms("\u00C9COLE caf\u00C9"), (std::vector<std::string>{"\u00E9cole", "caf\u00E9"}));
  EXPECT_TRUE(isSearchStopWord("now"));
  EXPECT_TRUE(isSearchStopWord("i"));
  EXPECT_FALSE(isSearchStopWord("water"));
}

// A small corpus ranked by hand. With N = 5 documents:
//   "walk" is in 2 documents: idf = ln(5 / 3) = 0.5108
//   "dog" in 1: ln(5 / 2) = 0.9163; a prefix "wa" matches "walk" (2) and "water" (1): ln(5 / 4) = 0.2231
TEST(SearchEngineTest, RanksTheFixtureCorpusByTfIdf) {
  const std::vector<Entry> corpus = {
      {"Walk the dog", ""},          // terms walk, dog; longest 4
      {"Drink water", ""},           // drink, water; longest 5
      {"Walk walk walk", ""},        // walk ×3; longest 4
      {"Meditate", ""},              // meditate; longest 8
      {"Stretch after waking", ""},  // stretch, waking; longest 7 ("after" is a stop word)
  };
  SearchEngine<Entry> engine(corpus, byTitle);

  // Exact last word: "walk" in 0 (tf 0.5 + 0.5 × 1/4 = 0.625) and 2 (tf 0.5 + 0.5 × 3/4 = 0.875).
  EXPECT_EQ(titles(engine.query("walk")), (std::vector<std::string>{"Walk walk walk", "Walk the dog"}));
  // The last word is a prefix: "wa" matches walk, water and waking (4 matching words): idf ln(5/5) = 0, so
  // every hit scores 0 and, equal, they come in reverse order of first hit.
  EXPECT_EQ(titles(engine.query("wa")),
            (std::vector<std::string>{"Stretch after waking", "Walk walk walk", "Drink water", "Walk the dog"}));
  // Earlier words must be whole: "dog wa" scores dog exactly (only entry 0) and "wa" as a prefix.
  EXPECT_EQ(titles(engine.query("dog wa")).front(), "Walk the dog");
  EXPECT_EQ(titles(engine.query("do walk")), (std::vector<std::string>{"Walk walk walk", "Walk the dog"}));
  EXPECT_TRUE(engine.query("dogs").empty());
  EXPECT_TRUE(engine.query("").empty());
  EXPECT_TRUE(engine.query("   ").empty());
  EXPECT_TRUE(engine.query("the of").empty());
  EXPECT_EQ(titles(engine.query("MEDI")), (std::vector<std::string>{"Meditate"}));
}

TEST(SearchEngineTest, ScoresAreTheFormula) {
  // Check the arithmetic through a boost that makes ties impossible to mistake.
  const std::vector<Entry> corpus = {{"tea tea cake", ""}, {"tea", ""}, {"cake", ""}, {"bread", ""}};
  SearchEngine<Entry> engine(corpus, byTitle);
  // "tea": 2 documents of 4, idf ln(4/3) > 0. Doc 0 tf 0.5 + 0.5 × 2/4 = 0.75; doc 1 tf 0.5 + 0.5 × 1/3.
  EXPECT_EQ(titles(engine.query("tea")), (std::vector<std::string>{"tea tea cake", "tea"}));
  // "cake tea": tea exact is the prefix-free earlier word; "tea" is the last word here, "cake" exact.
  // Doc 0 gets both; it leads.
  EXPECT_EQ(titles(engine.query("cake tea")).front(), "tea tea cake");
  // A word in every document scores negative (idf ln(N / (N + 1))) but is still found.
  SearchEngine<Entry> same({{"sun", ""}, {"sun sun", ""}}, byTitle);
  EXPECT_EQ(titles(same.query("sun")), (std::vector<std::string>{"sun", "sun sun"}));  // lower tf, less negative
}

TEST(SearchEngineTest, SecondTextsOnlyAddToItemsAlreadyFound) {
  const std::vector<Entry> corpus = {
      {"Yoga", "morning stretch"},
      {"Run", "morning cardio"},
      {"Yoga flow", "evening calm"},
      {"Morning pages", ""},
  };
  SearchEngine<Entry> engine(corpus, byTitle,
                             {.getShouldMatchText = [](const Entry& e) { return e.subtitle; }});
  // Only "Morning pages" has "morning" in its title; the subtitles cannot bring the others in.
  EXPECT_EQ(titles(engine.query("morning")), (std::vector<std::string>{"Morning pages"}));
  // Both yogas match the title; "Yoga" gains from its subtitle ("stretch" is the last word, a prefix).
  EXPECT_EQ(titles(engine.query("yoga stre")), (std::vector<std::string>{"Yoga", "Yoga flow"}));
  // Without the subtitle's help the two tie, and the one hit last comes first.
  EXPECT_EQ(titles(engine.query("yoga")), (std::vector<std::string>{"Yoga flow", "Yoga"}));
}

TEST(SearchEngineTest, BoostMultipliesAndTiesKeepReverseFirstHitOrder) {
  std::vector<Entry> corpus = {{"apple", "", 1}, {"apple", "", 1}, {"apple", "", 1}, {"pear", "", 1}, {"plum", "", 1},
                               {"fig", "", 1}};
  SearchEngine<Entry> plain(corpus, byTitle);
  // Three equal scores: the item hit last comes first.
  const auto tied = plain.query("apple");
  ASSERT_EQ(tied.size(), 3u);
  corpus[1].boost = 2;
  corpus[0].title = "apple ";  // same terms
  SearchEngine<Entry> boosted(corpus, byTitle, {.boostDocument = [](const Entry& e) { return e.boost; }});
  // idf ln(6/4) > 0, so doubling entry 1's score puts it first.
  const auto ranked = boosted.query("apple");
  ASSERT_EQ(ranked.size(), 3u);
  EXPECT_EQ(ranked[0].boost, 2);
  EXPECT_EQ(ranked[1].title, "apple");  // entry 2, hit after entry 0
  EXPECT_EQ(ranked[2].title, "apple ");
}

TEST(SearchEngineTest, TextsWithoutWordsCanNeverBeFound) {
  SearchEngine<Entry> engine({{"the", ""}, {"", ""}, {"to be or not", ""}, {"bee", ""}}, byTitle);
  EXPECT_EQ(titles(engine.query("b")), (std::vector<std::string>{"bee"}));
  EXPECT_TRUE(engine.query("the").empty());
}

}  // namespace
}  // namespace direra
