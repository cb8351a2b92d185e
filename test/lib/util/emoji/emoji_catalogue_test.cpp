#include "lib/util/emoji/emoji_catalogue.h"

#include <gtest/gtest.h>

#include <set>

#include "test/support/fake_registered_emoji_assets.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

std::string nameOf(const Emoji* e) { return e ? e->name : "<none>"; }

TEST(EmojiCatalogue, IsTheUnicodeListInOrderWithUniqueCharacters) {
  const auto& all = emojiCatalogue();
  ASSERT_GT(all.size(), 3600u);
  EXPECT_EQ(all.front().name, "grinning face");
  EXPECT_EQ(all.front().character, "😀");
  EXPECT_EQ(all.front().group, EmojiGroup::smileysEmotion);
  EXPECT_EQ(all.front().subgroup, EmojiSubgroup::faceSmiling);
  std::set<std::string> characters;
  for (const auto& e : all) EXPECT_TRUE(characters.insert(e.character).second) << e.name;
  EXPECT_EQ(all.back().subgroup, EmojiSubgroup::subdivisionFlag);
}

TEST(EmojiCatalogue, LooksUpByCharacterWithOrWithoutVariationSelector) {
  const Emoji* toned = getEmojiByChar("👋🏽");
  ASSERT_NE(toned, nullptr);
  EXPECT_EQ(toned->name, "waving hand: medium skin tone");
  EXPECT_EQ(toned->shortName, "waving_hand_tone3");
  EXPECT_NE(std::find(toned->keywords.begin(), toned->keywords.end(), "wave"), toned->keywords.end());

  EXPECT_EQ(nameOf(getEmojiByChar("🏋")), "person lifting weights");  // U+1F3CB without U+FE0F
  EXPECT_EQ(nameOf(getEmojiByChar("🏋️")), "person lifting weights");
  EXPECT_EQ(getEmojiByChar("a"), nullptr);
  EXPECT_EQ(getEmojiByChar(""), nullptr);
}

TEST(EmojiCatalogue, NameLookUpIsExactUntilTheCachesAreBuiltThenCaseInsensitive) {
  EXPECT_EQ(nameOf(getEmojiByName("grinning face")), "grinning face");
  EXPECT_EQ(getEmojiByName("Grinning Face"), nullptr);
  initializeEmojiCaching();
  initializeEmojiCaching();
  EXPECT_EQ(nameOf(getEmojiByName("Grinning Face")), "grinning face");
  EXPECT_EQ(nameOf(getEmojiByName("flag: united states")), "flag: United States");
  EXPECT_EQ(getEmojiByName("no such emoji"), nullptr);
}

TEST(EmojiCatalogue, PerfectMatchUsesOverridesThenNamesAndGivesThePlainForm) {
  struct Case {
    std::optional<std::string_view> word;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {std::nullopt, "<none>"},
      {"Sleep", "ZZZ"},                             // override, any case
      {"toughDays", "front-facing baby chick"},     // override key written in camel case
      {"exercise", "person lifting weights"},       // override character without U+FE0F
      {"work", "technologist"},
      {"dog", "dog"},                               // by name
      {"woman running", "person running"},         // the gender sign dropped
      {"woman running: dark skin tone", "person running"},
      {"waving hand: light skin tone", "waving hand"},
      {"woman", "woman"},                           // a gendered base character stays
      {"xyzzy", "<none>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nameOf(getPerfectMatchEmoji(c.word)), c.expected) << (c.word ? *c.word : "none");
  }
}

TEST(EmojiCatalogue, PersonalisesByGenderWordAndSkinTone) {
  struct Case {
    std::string character;
    std::optional<std::string> gender, tone;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"🧑", "woman", std::nullopt, "woman"},                                // leading "person" replaced
      {"🧑", "woman", "light skin tone", "woman: light skin tone"},
      {"🏃", "man", "dark skin tone", "man running: dark skin tone"},
      {"🧑‍⚕️", "woman", std::nullopt, "woman health worker"},              // word put in front
      {"🧑‍⚕️", std::nullopt, "medium skin tone", "health worker: medium skin tone"},
      {"🐕", "woman", "light skin tone", "dog"},                             // no variants: itself
      {"🧑", "nobody", std::nullopt, "person"},                              // no such variant
  };
  for (const auto& c : cases) {
    EXPECT_EQ(nameOf(getPersonalizedEmoji(c.character, c.gender, c.tone)), c.expected) << c.character;
  }
  EXPECT_EQ(getPersonalizedEmoji("x"), nullptr);
}

TEST(EmojiCatalogue, WordFallsBackToKeywordsSkippingBlacklistedAndPersonalises) {
  EXPECT_EQ(nameOf(getEmojiFromWord("sleep")), "ZZZ");
  EXPECT_EQ(nameOf(getEmojiFromWord("nurse", {.gender = "woman", .skinTone = "light skin tone"})),
            "woman health worker: light skin tone");
  EXPECT_EQ(nameOf(getEmojiFromWord("Coffee")), "hot beverage");
  EXPECT_EQ(getEmojiFromWord("nurse", {.fallbackToRelatedEmoji = false}), nullptr);
  // Both emoji with the keyword "beer" are blacklisted.
  EXPECT_EQ(getEmojiFromWord("beer"), nullptr);
}

TEST(EmojiCatalogue, SentencePrefersAPerfectMatchOverKeywordMatches) {
  EXPECT_EQ(nameOf(getEmojiFromSentence("Walked with my dog, felt happy")), "dog");
  EXPECT_EQ(nameOf(getEmojiFromSentence("a cup of coffee")), "teacup without handle");  // first keyword word
  EXPECT_EQ(getEmojiFromSentence("qqq zzzz"), nullptr);
  EXPECT_EQ(getEmojiFromSentence(""), nullptr);
  // A keyword match needs three letters counted as UTF-16 units, not bytes: "祝" is a keyword of one unit.
  EXPECT_EQ(getEmojiFromSentence("祝"), nullptr);
}

TEST(EmojiCatalogue, OfferedListsKeepCatalogueOrder) {
  auto animals = getAnimalsEmojis();
  ASSERT_FALSE(animals.empty());
  EXPECT_EQ(animals.front()->name, "monkey face");
  auto people = getPeopleEmojis();
  ASSERT_FALSE(people.empty());
  EXPECT_EQ(people.front()->name, "baby");
  for (const Emoji* e : people) {
    EXPECT_TRUE(e->subgroup == EmojiSubgroup::person || e->subgroup == EmojiSubgroup::personRole ||
                e->subgroup == EmojiSubgroup::personFantasy)
        << e->name;
  }
  EXPECT_TRUE(std::is_sorted(people.begin(), people.end()));  // pointers into the catalogue, in its order
}

TEST(EmojiCatalogue, RandomMiscEmojiWrapsAndNeverGivesABlacklistedOne) {
  std::vector<const Emoji*> seen;
  for (int64_t seed = 0; seed < 2000; ++seed) seen.push_back(randomMiscEmoji(seed));
  auto kept = seen;
  removeBlacklistedEmojis(kept);
  EXPECT_EQ(kept.size(), seen.size());
  std::set<const Emoji*> distinct(seen.begin(), seen.end());
  const auto n = static_cast<int64_t>(distinct.size());
  ASSERT_GT(n, 500);
  EXPECT_EQ(randomMiscEmoji(n), randomMiscEmoji(0));
  EXPECT_EQ(randomMiscEmoji(-1), randomMiscEmoji(n - 1));
  EXPECT_EQ(randomMiscEmoji(INT64_MIN), randomMiscEmoji(((INT64_MIN % n) + n) % n));
}

TEST(EmojiCatalogue, BlacklistRemovesTheFixedSetTonesAndCountryFlagsInPlace) {
  std::vector<const Emoji*> list = {getEmojiByChar("💀"), getEmojiByChar("👋🏻"), getEmojiByName("flag: Japan"),
                                    getEmojiByChar("🐕"), getEmojiByName("flag: England"), getEmojiByChar("☠")};
  auto& same = removeBlacklistedEmojis(list);
  EXPECT_EQ(&same, &list);
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0]->name, "dog");
  EXPECT_EQ(list[1]->name, "flag: England");  // a subdivision flag, not a country flag

  // The fixed set is 56 catalogue emoji.
  std::vector<const Emoji*> plain;
  for (const auto& e : emojiCatalogue()) {
    if (e.name.find("skin tone") == std::string::npos && e.subgroup != EmojiSubgroup::countryFlag) plain.push_back(&e);
  }
  const auto before = plain.size();
  removeBlacklistedEmojis(plain);
  EXPECT_EQ(before - plain.size(), 56u);
}

TEST(EmojiCatalogue, HexCodePointsDropVariationSelectorsOnlyWithoutJoiner) {
  struct Case {
    std::string emoji;
    std::optional<std::string> hex;
  };
  const std::vector<Case> cases = {
      {"😀", "1f600"},
      {"⛱️", "26f1"},
      {"#️⃣", "23-20e3"},
      {"🧑‍💻", "1f9d1-200d-1f4bb"},
      {"👁️‍🗨️", "1f441-fe0f-200d-1f5e8-fe0f"},
      {"👋🏻", "1f44b-1f3fb"},
  };
  for (const auto& c : cases) EXPECT_EQ(emojiCharToHexCodePoints(c.emoji), c.hex) << c.emoji;

  test_support::LogCapture logs;
  EXPECT_EQ(emojiCharToHexCodePoints(""), std::nullopt);
  EXPECT_EQ(logs.handler->recordsContaining("No code points").size(), 1u);
}

TEST(EmojiCatalogue, ReflectionPrefixEmojiPrefersNegativeThenEmotionsThenTypes) {
  struct Case {
    std::vector<std::string> types;
    std::string expected;
  };
  for (const auto& c : std::vector<Case>{{{"work", "happiness", "negative"}, "😔"},
                                         {{"work", "gratitude", "happiness"}, "🥰"},
                                         {{"nothing", "leisure", "sleep"}, "⛱️"},
                                         {{"work"}, "🧑‍💻"},
                                         {{"unknown"}, "❓"},
                                         {{}, "❓"}}) {
    const Emoji* e = reflectionPrefixEmoji(c.types);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->character, c.expected);
  }
}

TEST(EmojiCatalogue, AssetPathPrefersTheRegisteredAsset) {
  testing::ScopedRegisteredEmojiAssets registry;
  registry.assets->paths["🐦"] = "assets/images/bird.svg";
  EXPECT_EQ(assetPathFromEmoji("🐦"), "assets/images/bird.svg");
  EXPECT_EQ(assetPathFromEmoji("⛱️"), "assets/twemojis/26f1.svg");
  test_support::LogCapture logs;
  EXPECT_EQ(assetPathFromEmoji(""), std::nullopt);
}

}  // namespace
}  // namespace direra
