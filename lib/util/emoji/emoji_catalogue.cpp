#include "lib/util/emoji/emoji_catalogue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <mutex>
#include <unordered_map>
#include <unordered_set>

#include "lib/logging/log.h"
#include "lib/util/emoji/emoji_catalogue_data.h"
#include "lib/util/text_helpers.h"
#include "platform/foundation/utf16.h"

namespace direra {

namespace {

constexpr std::string_view kVariationSelector = "\xEF\xB8\x8F";  // U+FE0F

std::string withoutVariationSelectors(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (text.substr(i, kVariationSelector.size()) == kVariationSelector) {
      i += kVariationSelector.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

// Code points of UTF-8 text; a malformed byte reads as U+FFFD.
std::vector<char32_t> codePoints(std::string_view text) {
  std::vector<char32_t> out;
  for (size_t i = 0; i < text.size();) {
    const auto decoded = foundation::decodeUtf8At(text, i);
    out.push_back(decoded.codePoint);
    i += decoded.length;
  }
  return out;
}

using foundation::appendUtf8;

std::string fromCodePoints(std::initializer_list<char32_t> cps) {
  std::string out;
  for (auto cp : cps) appendUtf8(out, cp);
  return out;
}

// The characters the app never offers (substances, religious and death symbols, weapons, bugs, pigs, the
// middle finger), compared without variation selectors.
const std::unordered_set<std::string>& blacklistedCharacters() {
  static const std::unordered_set<std::string> set = [] {
    const char32_t cps[] = {
        0x1F6AC, 0x1F6AD, 0x1F489, 0x1F376, 0x1F37A, 0x1F377, 0x1F37B, 0x1F942, 0x1F943, 0x1F378,  // drinks, smoking
        0x1F379, 0x1F37E,                                                                          //
        0x2721,  0x1F6D0, 0x262A,  0x2626,  0x26EA,  0x271D,  0x1F54C, 0x1F54D, 0x1F54E, 0x1F52F,  // religion
        0x26B0,  0x26B1,  0x1FAA6, 0x1F480, 0x2620,                                                // death
        0x1F52A, 0x1F5E1, 0x1FA9A, 0x1FA93, 0x26CF,  0x1F528, 0x1F52B, 0x1F4A3, 0x2622,  0x2623,   // harm
        0x1F4A5, 0x1F9A0, 0x1F9EB, 0x1FA78,                                                        //
        0x1FAB3, 0x1F41C, 0x1FAB1, 0x1F41D, 0x1F41E, 0x1FAB0, 0x1FAB2, 0x1F99F, 0x1F997, 0x1F577,  // bugs
        0x1F6AE, 0x1F437, 0x1F416, 0x1F51E, 0x1F595,                                               // others
    };
    std::unordered_set<std::string> s;
    for (auto cp : cps) s.insert(fromCodePoints({cp}));
    return s;
  }();
  return set;
}

bool isToneShortName(const std::string& shortName) {
  for (const char* tone : {"tone1", "tone2", "tone3", "tone4", "tone5"}) {
    if (shortName.find(tone) != std::string::npos) return true;
  }
  return false;
}

bool isBlacklisted(const Emoji& e) {
  return blacklistedCharacters().count(withoutVariationSelectors(e.character)) > 0 || isToneShortName(e.shortName) ||
         e.subgroup == EmojiSubgroup::countryFlag;
}

std::vector<std::string> splitKeywords(std::string_view joined) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= joined.size() && !joined.empty()) {
    auto end = joined.find('|', start);
    if (end == std::string_view::npos) end = joined.size();
    out.emplace_back(joined.substr(start, end - start));
    start = end + 1;
  }
  return out;
}

struct Catalogue {
  std::vector<Emoji> all;
  std::unordered_map<std::string, const Emoji*> byChar;
  std::unordered_map<std::string, const Emoji*> byBareChar;  // without variation selectors; first in order
  std::unordered_map<std::string, const Emoji*> byExactName;
  std::vector<const Emoji*> offered;                        // without the blacklisted ones
};

const Catalogue& catalogue() {
  static const Catalogue c = [] {
    Catalogue c;
    c.all.reserve(kEmojiCatalogueSize);
    for (size_t i = 0; i < kEmojiCatalogueSize; ++i) {
      const auto& d = kEmojiCatalogueData[i];
      c.all.push_back(Emoji{d.name, d.character, d.shortName, splitKeywords(d.keywords), d.group, d.subgroup});
    }
    for (const auto& e : c.all) {
      c.byChar.emplace(e.character, &e);
      c.byBareChar.emplace(withoutVariationSelectors(e.character), &e);
      c.byExactName.emplace(e.name, &e);
      if (!isBlacklisted(e)) c.offered.push_back(&e);
    }
    return c;
  }();
  return c;
}

// Filled once by initializeEmojiCaching; read without a lock once the flag says it is complete.
std::unordered_map<std::string, const Emoji*>& nameMap() {
  static std::unordered_map<std::string, const Emoji*> map;
  return map;
}
std::atomic<bool> nameMapReady{false};
std::once_flag nameMapOnce;

// The emoji without skin-tone modifiers and without a trailing gender sign sequence (ZWJ ♀/♂), when the
// catalogue has that form.
const Emoji* plainForm(const Emoji* e) {
  if (!e) return nullptr;
  auto cps = codePoints(e->character);
  std::vector<char32_t> kept;
  for (auto cp : cps) {
    if (cp >= 0x1F3FB && cp <= 0x1F3FF) continue;
    kept.push_back(cp);
  }
  // Drop "ZWJ ♀ [FE0F]" or "ZWJ ♂ [FE0F]" at the end.
  size_t n = kept.size();
  if (n >= 1 && kept[n - 1] == 0xFE0F) --n;
  if (n >= 2 && (kept[n - 1] == 0x2640 || kept[n - 1] == 0x2642) && kept[n - 2] == 0x200D) kept.resize(n - 2);
  std::string text;
  for (auto cp : kept) appendUtf8(text, cp);
  if (text == e->character) return e;
  const Emoji* plain = getEmojiByChar(text);
  return plain ? plain : e;
}

bool hasKeyword(const Emoji& e, const std::string& word) {
  return std::find(e.keywords.begin(), e.keywords.end(), word) != e.keywords.end();
}

std::vector<const Emoji*> ofSubgroups(std::initializer_list<EmojiSubgroup> subgroups) {
  std::vector<const Emoji*> out;
  for (const auto& e : catalogue().all) {
    if (std::find(subgroups.begin(), subgroups.end(), e.subgroup) != subgroups.end()) out.push_back(&e);
  }
  return out;
}

const std::unordered_map<std::string, std::string>& lowerCaseOverrides() {
  static const std::unordered_map<std::string, std::string> map = [] {
    std::unordered_map<std::string, std::string> m;
    for (const auto& [key, character] : emojiOverrides()) m.emplace(asciiLowerCase(key), character);
    return m;
  }();
  return map;
}

}  // namespace

const std::vector<Emoji>& emojiCatalogue() { return catalogue().all; }

void initializeEmojiCaching() {
  std::call_once(nameMapOnce, [] {
    auto& map = nameMap();
    for (const auto& e : catalogue().all) map.emplace(asciiLowerCase(e.name), &e);
    nameMapReady.store(true, std::memory_order_release);
  });
}

const Emoji* getEmojiByChar(std::string_view character) {
  const auto& c = catalogue();
  if (auto it = c.byChar.find(std::string(character)); it != c.byChar.end()) return it->second;
  if (auto it = c.byBareChar.find(withoutVariationSelectors(character)); it != c.byBareChar.end()) return it->second;
  return nullptr;
}

const Emoji* getEmojiByName(std::string_view name) {
  if (nameMapReady.load(std::memory_order_acquire)) {
    auto& map = nameMap();
    auto it = map.find(asciiLowerCase(name));
    return it == map.end() ? nullptr : it->second;
  }
  const auto& c = catalogue();
  auto it = c.byExactName.find(std::string(name));
  return it == c.byExactName.end() ? nullptr : it->second;
}

const std::vector<std::pair<std::string, std::string>>& emojiOverrides() {
  static const std::vector<std::pair<std::string, std::string>> table = {
      {"exercise", "🏋"},
      {"sleep", "💤"},
      {"work", "\U0001F9D1\u200D\U0001F4BB"},
      {"leisure", "\u26F1\uFE0F"},
      {"mindfulness", "🧘"},
      {"toughDays", "🐥"},
      {"happiness", "😄"},
      {"confidence", "😎"},
      {"optimism", "😇"},
      {"excitement", "🤩"},
      {"affection", "😍"},
      {"gratitude", "🥰"},
      {"friends", "🤝"},
      // Words whose own emoji would be a poor or missing match.
      {"people", "\U0001F9D1\u200D\U0001F91D\u200D\U0001F9D1"},
      {"family", "👪"},
      {"health", "🍎"},
      {"fitness", "💪"},
      {"self care", "🛁"},
      {"relationships", "💞"},
      {"home", "🏡"},
      {"hobbies", "🎨"},
      {"pet", "🐾"},
      {"pets", "🐾"},
      {"school", "🎒"},
      {"money", "💰"},
      {"nature", "🌳"},
  };
  return table;
}

const Emoji* getPerfectMatchEmoji(std::optional<std::string_view> word) {
  if (!word) return nullptr;
  const auto lower = asciiLowerCase(*word);
  const auto& overrides = lowerCaseOverrides();
  if (auto it = overrides.find(lower); it != overrides.end()) {
    if (const Emoji* e = getEmojiByChar(it->second)) return plainForm(e);
  }
  return plainForm(getEmojiByName(*word));
}

const Emoji* getEmojiFromWord(std::string_view word, const EmojiFromWordOptions& options) {
  if (const Emoji* e = getPerfectMatchEmoji(word)) return e;
  if (!options.fallbackToRelatedEmoji) return nullptr;
  const auto lower = asciiLowerCase(word);
  for (const Emoji* e : catalogue().offered) {
    if (hasKeyword(*e, lower)) return getPersonalizedEmoji(e->character, options.gender, options.skinTone);
  }
  return nullptr;
}

const Emoji* getEmojiFromSentence(std::string_view sentence) {
  std::vector<std::string> words;
  std::string current;
  auto flush = [&] {
    if (!current.empty()) words.push_back(std::move(current));
    current.clear();
  };
  for (char c : sentence) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '\'' ||
                  (static_cast<unsigned char>(c) >= 0x80);
    if (letter) {
      current.push_back(c);
    } else {
      flush();
    }
  }
  flush();
  for (const auto& w : words) {
    if (const Emoji* e = getPerfectMatchEmoji(w)) return e;
  }
  for (const auto& w : words) {
    if (foundation::utf16Length(w) < 3) continue;
    if (const Emoji* e = getEmojiFromWord(w, {.fallbackToRelatedEmoji = true})) return e;
  }
  return nullptr;
}

const Emoji* getPersonalizedEmoji(std::string_view character, const std::optional<std::string>& gender,
                                  const std::optional<std::string>& skinTone) {
  const Emoji* e = getEmojiByChar(character);
  if (!e) return nullptr;
  const auto& names = catalogue().byExactName;
  std::string name = e->name;
  if (gender && !gender->empty()) {
    std::string candidate =
        name.starts_with("person") ? *gender + name.substr(std::string_view("person").size()) : *gender + " " + name;
    if (names.count(candidate)) name = std::move(candidate);
  }
  if (skinTone && !skinTone->empty()) {
    std::string candidate = name + ": " + *skinTone;
    if (names.count(candidate)) name = std::move(candidate);
  }
  return names.at(name);
}

std::vector<const Emoji*> getAnimalsEmojis() {
  using S = EmojiSubgroup;
  return ofSubgroups({S::animalMammal, S::animalBird, S::animalAmphibian, S::animalReptile, S::animalMarine,
                      S::animalBug});
}

std::vector<const Emoji*> getPeopleEmojis() {
  using S = EmojiSubgroup;
  return ofSubgroups({S::person, S::personFantasy, S::personRole});
}

const Emoji* randomMiscEmoji(int64_t seed) {
  static const std::vector<const Emoji*> misc = [] {
    using G = EmojiGroup;
    std::vector<const Emoji*> out;
    for (const auto& e : catalogue().all) {
      if (e.group == G::animalsNature || e.group == G::foodDrink || e.group == G::travelPlaces ||
          e.group == G::activities || e.group == G::objects) {
        out.push_back(&e);
      }
    }
    return removeBlacklistedEmojis(out);
  }();
  const auto n = static_cast<int64_t>(misc.size());
  return misc[static_cast<size_t>(((seed % n) + n) % n)];
}

std::vector<const Emoji*>& removeBlacklistedEmojis(std::vector<const Emoji*>& list) {
  std::erase_if(list, [](const Emoji* e) { return isBlacklisted(*e); });
  return list;
}

std::optional<std::string> emojiCharToHexCodePoints(std::string_view emoji) {
  auto cps = codePoints(emoji);
  const bool hasJoiner = std::find(cps.begin(), cps.end(), char32_t{0x200D}) != cps.end();
  std::string out;
  for (auto cp : cps) {
    if (cp == 0xFE0F && !hasJoiner) continue;
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(cp));
    if (!out.empty()) out += "-";
    out += buf;
  }
  if (out.empty()) {
    Logger::e(nullptr, "No code points in emoji \"" + std::string(emoji) + "\"", "Emoji");
    return std::nullopt;
  }
  return out;
}

const Emoji* reflectionPrefixEmoji(const std::vector<std::string>& reflectionTypeNames) {
  static const std::vector<std::pair<std::string_view, std::string_view>> emotionTable = {
      {"happiness", "😄"}, {"confidence", "😎"}, {"optimism", "😇"},
      {"excitement", "🤩"}, {"affection", "😍"},  {"gratitude", "🥰"},
  };
  static const std::vector<std::pair<std::string_view, std::string_view>> reflectTable = {
      {"family", "👪"}, {"friends", "🤗"}, {"exercise", "🏋"}, {"sleep", "💤"},
      {"work", "\U0001F9D1\u200D\U0001F4BB"}, {"leisure", "\u26F1\uFE0F"}, {"mindfulness", "🧘"},
  };
  auto firstIn = [&](const auto& table) -> std::optional<std::string_view> {
    for (const auto& type : reflectionTypeNames) {
      for (const auto& [name, character] : table) {
        if (name == type) return character;
      }
    }
    return std::nullopt;
  };
  std::string_view character = "❓";
  if (std::find(reflectionTypeNames.begin(), reflectionTypeNames.end(), "negative") != reflectionTypeNames.end()) {
    character = "😔";
  } else if (auto e = firstIn(emotionTable)) {
    character = *e;
  } else if (auto r = firstIn(reflectTable)) {
    character = *r;
  }
  if (const Emoji* e = getEmojiByChar(character)) return e;
  return getEmojiByChar("🧘");
}

std::optional<std::string> assetPathFromEmoji(std::string_view emoji) {
  if (auto path = InstalledRegisteredEmojiAssets::get()->assetPathFor(emoji)) return path;
  auto hex = emojiCharToHexCodePoints(emoji);
  if (!hex) return std::nullopt;
  return "assets/twemojis/" + *hex + ".svg";
}

}  // namespace direra
