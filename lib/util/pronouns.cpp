#include "lib/util/pronouns.h"

#include <utility>
#include <vector>

#include "lib/util/text_helpers.h"

namespace direra {
namespace {

template <size_t N>
std::string pick(std::optional<Gender> gender, const std::array<const char*, N>& forms) {
  return forms[static_cast<size_t>(gender.value_or(Gender::neutral))];
}

// Every occurrence of each key replaced in one left-to-right pass; at a position the longest key wins, and
// the inserted values are never scanned again.
std::string replaceAll(std::string_view text, const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    const std::pair<std::string, std::string>* best = nullptr;
    for (const auto& pair : pairs) {
      if (!pair.first.empty() && text.substr(i).starts_with(pair.first) &&
          (!best || pair.first.size() > best->first.size())) {
        best = &pair;
      }
    }
    if (best) {
      out += best->second;
      i += best->first.size();
    } else {
      out.push_back(text[i++]);
    }
  }
  return out;
}

}  // namespace

std::string_view genderName(Gender gender) { return kGenderNames[static_cast<size_t>(gender)]; }

std::optional<Gender> genderFromName(std::string_view name) {
  for (size_t i = 0; i < kGenderNames.size(); ++i) {
    if (kGenderNames[i] == name) return static_cast<Gender>(i);
  }
  return std::nullopt;
}

std::string pronounHeShe(std::optional<Gender> gender, PronounOptions options) {
  std::string pronoun = pick(gender, std::array<const char*, 3>{"he", "she", "they"});
  return options.capitalize ? capitalize(pronoun) : pronoun;
}

std::string pronounHimHer(std::optional<Gender> gender) {
  return pick(gender, std::array<const char*, 3>{"him", "her", "them"});
}

std::string pronounHisHer(std::optional<Gender> gender) {
  return pick(gender, std::array<const char*, 3>{"his", "her", "their"});
}

std::string pronounSetting(std::optional<Gender> gender) {
  return pick(gender, std::array<const char*, 3>{"He/Him", "She/Her", "They/Them"});
}

std::string processGenderedTextTemplate(const std::map<std::string, std::string>& replacements,
                                        std::optional<Gender> gender, std::string_view text) {
  std::vector<std::pair<std::string, std::string>> pairs = {
      {std::string(kHeShePlaceholder), pronounHeShe(gender)},
      {std::string(kHimHerPlaceholder), pronounHimHer(gender)},
      {std::string(kHisHerPlaceholder), pronounHisHer(gender)},
      {std::string(kCapitalHeShePlaceholder), capitalize(pronounHeShe(gender))},
      {std::string(kCapitalHimHerPlaceholder), capitalize(pronounHimHer(gender))},
      {std::string(kCapitalHisHerPlaceholder), capitalize(pronounHisHer(gender))},
  };
  for (const auto& [key, value] : replacements) pairs.emplace_back(key, value);
  return replaceAll(text, pairs);
}

}  // namespace direra
