// The emoji catalogue (every fully-qualified emoji of the Unicode list with its English keywords) and the
// look-ups the features share: by character, by name, by word or sentence, personalised variants, the lists
// offered to tags, and the asset path of an emoji's picture.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "lib/util/emoji/emoji_groups.h"
#include "lib/util/installed.h"

namespace direra {

// One catalogue emoji. The catalogue's records live for the whole process, so look-ups hand out plain
// pointers to them (null: none).
struct Emoji {
  std::string name;       // the Unicode name, e.g. "woman running: light skin tone"
  std::string character;  // what screens show (the "prefix emoji character")
  std::string shortName;  // snake case with skin tones as tone1..tone5, e.g. "woman_running_tone1"
  std::vector<std::string> keywords;
  EmojiGroup group;
  EmojiSubgroup subgroup;
};

// Every catalogue emoji in the Unicode list's order (skin-tone and gender variants included).
const std::vector<Emoji>& emojiCatalogue();

// Builds the name map that getEmojiByName reads (start-up); later calls do nothing.
void initializeEmojiCaching();

// The emoji of the character; a character without its variation selectors (U+FE0F) finds the fully-qualified
// emoji too. Null when the catalogue has none.
const Emoji* getEmojiByChar(std::string_view character);
// By name in lower case once the caches are built; before that, by the exact name in the catalogue.
const Emoji* getEmojiByName(std::string_view name);

// The override table: keyword → emoji character, looked up in lower case.
const std::vector<std::pair<std::string, std::string>>& emojiOverrides();

// The override entry of the word, else the emoji named so; as its plain form (no skin tone, no gender sign).
const Emoji* getPerfectMatchEmoji(std::optional<std::string_view> word);

struct EmojiFromWordOptions {
  bool fallbackToRelatedEmoji = true;
  std::optional<std::string> gender;    // "woman", "man"...
  std::optional<std::string> skinTone;  // "light skin tone"...
};
// The perfect match, else (with the fallback) the first offered emoji with the word among its keywords,
// personalised.
const Emoji* getEmojiFromWord(std::string_view word, const EmojiFromWordOptions& options = {});

// The emoji for a sentence: the first word (in sentence order) with a perfect match; else the first word of
// three or more letters with a keyword match. Null when no word matches.
const Emoji* getEmojiFromSentence(std::string_view sentence);

// The variant of the emoji for the gender word (the name's leading "person" replaced by it, else the word put
// in front) and the skin tone (": " and the tone after the name), each applied when the catalogue has it.
// Null only when the character is not in the catalogue.
const Emoji* getPersonalizedEmoji(std::string_view character, const std::optional<std::string>& gender = std::nullopt,
                                  const std::optional<std::string>& skinTone = std::nullopt);

// The animal subgroups, in catalogue order.
std::vector<const Emoji*> getAnimalsEmojis();
// The subgroups person, personFantasy and personRole, in catalogue order.
std::vector<const Emoji*> getPeopleEmojis();
// Of the offered emoji of the miscellaneous groups (animals and nature, food and drink, travel and places,
// activities, objects): the one at seed modulo their count, taken non-negative.
const Emoji* randomMiscEmoji(int64_t seed);

// Removes, in place, the emoji the app never offers: a fixed set of 56 characters, then the skin-tone
// variants (short names with tone1..tone5), then the country flags. Returns the same list.
std::vector<const Emoji*>& removeBlacklistedEmojis(std::vector<const Emoji*>& list);

// The code points in lower-case hexadecimal joined with "-"; U+FE0F dropped unless a zero-width joiner is
// present. None (and an error log) when the text has no code points.
std::optional<std::string> emojiCharToHexCodePoints(std::string_view emoji);

// The emoji of a reflection prefix, given its reflection types' names in the prefix's order (the reflection
// model passes them): "😔" when they include "negative"; else the first type's entry in the emotion table,
// else in the reflection-type table, else "❓"; looked up in the catalogue, "🧘" when that fails.
const Emoji* reflectionPrefixEmoji(const std::vector<std::string>& reflectionTypeNames);

// Registered emoji assets (the asset definitions, owned by the asset catalogue): the path of the asset whose
// id or emoji text is `key`, or none.
class RegisteredEmojiAssets {
 public:
  virtual ~RegisteredEmojiAssets() = default;
  virtual std::optional<std::string> assetPathFor(std::string_view key) = 0;
};
class NullRegisteredEmojiAssets final : public RegisteredEmojiAssets {
 public:
  std::optional<std::string> assetPathFor(std::string_view) override { return std::nullopt; }
};
using InstalledRegisteredEmojiAssets = Installed<RegisteredEmojiAssets, NullRegisteredEmojiAssets>;

// The registered asset's path, else "assets/twemojis/<hex code points>.svg", else none.
std::optional<std::string> assetPathFromEmoji(std::string_view emoji);

}  // namespace direra
