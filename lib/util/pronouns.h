// The pet's pronouns: the Gender the user picks for it (stored as 0, 1, 2: never renumber), the English
// pronoun forms, and texts written with pronoun placeholders.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace direra {

enum class Gender { male = 0, female = 1, neutral = 2 };

// Stored names, by code.
inline constexpr std::array<std::string_view, 3> kGenderNames = {"male", "female", "neutral"};
std::string_view genderName(Gender gender);
std::optional<Gender> genderFromName(std::string_view name);

// An unset gender counts as neutral.
struct PronounOptions {
  bool capitalize = false;
};
std::string pronounHeShe(std::optional<Gender> gender, PronounOptions options = {});  // he / she / they
std::string pronounHimHer(std::optional<Gender> gender);                              // him / her / them
std::string pronounHisHer(std::optional<Gender> gender);                              // his / her / their
std::string pronounSetting(std::optional<Gender> gender);  // He/Him, She/Her, They/Them

// Placeholders of gendered text templates, filled by processGenderedTextTemplate: lower-case forms, and
// the same with a capital letter for the start of a sentence.
inline constexpr std::string_view kHeShePlaceholder = "#HE_SHE", kHimHerPlaceholder = "#HIM_HER",
                                  kHisHerPlaceholder = "#HIS_HER", kCapitalHeShePlaceholder = "#CAP_HE_SHE",
                                  kCapitalHimHerPlaceholder = "#CAP_HIM_HER",
                                  kCapitalHisHerPlaceholder = "#CAP_HIS_HER";

// `text` with the pronoun placeholders filled for `gender` and every key of `replacements` (such as
// "#MICROPET_NAME") replaced by its value, in one pass: where keys overlap the longest wins, and inserted
// text is never scanned again (a pet named "#HE_SHE" stays so).
std::string processGenderedTextTemplate(const std::map<std::string, std::string>& replacements,
                                        std::optional<Gender> gender, std::string_view text);

}  // namespace direra
