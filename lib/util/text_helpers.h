// Text helpers the screens share: capitalisation, possessives, counters and lists in English, cuts and
// labels. Lengths count UTF-16 code units, as the app's strings did (foundation::utf16Length); characters on screen
// are grapheme clusters (foundation::graphemeCount).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace direra {

// The first character (code point) upper-cased, the rest unchanged; "" stays "".
std::string capitalize(std::string_view text);
// Split at single blanks; the first word and every word that is not one of the small words ("a", "and",
// "of", "the"...) capitalised; joined again with single blanks ("dark brown" → "Dark Brown").
std::string toTitleCase(std::string_view text);
// The first character upper-case and the rest lower-case ("hELLO World" → "Hello world").
std::string toSentenceCase(std::string_view text);
// The first letter of every sentence upper-cased (after the start and after ".", "!" or "?" and blanks);
// the rest unchanged.
std::string capitalizeEachSentence(std::string_view text);
// toTitleCase, with "#" in front when hasHash.
std::string getCapitalizedLabel(std::string_view text, bool hasHash);

// "James'" for a name ending in a lower-case "s", else "Kiwi's".
std::string possesiveForm(std::string_view name);
// "1 goal", "3 goals" (plural before singular, as the callers pass them).
std::string getLabeledCounter(long long n, std::string_view plural, std::string_view singular);
// "", "a", "a and b", "a, b, and c".
std::string joinNaturalEnglish(const std::vector<std::string>& words);
// Texts of more than 25 UTF-16 units become their first 22 units and "..."; a surrogate pair is never cut
// (the cut moves before it).
std::string truncateString(std::string_view text);
// A zero-width space after every "_", so long identifiers can wrap.
std::string breakableAtUnderscores(std::string_view text);
// "_" to spaces, "-" to the non-breaking hyphen (U+2011), trimmed.
std::string toDisplaySafeLabel(std::string_view text);
// “text”.
std::string wrapInDoubleCurlyQuotes(std::string_view text);
// Trimmed; a comma appended unless empty or ending in . , ! ? … 。 ， ！ ？ (a pause for screen readers).
std::string spokenLabelWithSeparator(std::string_view text);
// Unicode white space (and U+FEFF) removed from both ends.
std::string trim(std::string_view text);

// Every UTF-16 unit at most 127.
bool isAscii(std::string_view text);
// A to Z lower-cased, every other byte kept: for names and keys that are ASCII by contract.
std::string asciiLowerCase(std::string_view text);
// Diacritics removed (letters keep their base form), then every character outside the basic multilingual
// plane and the emoji-like symbols inside it (arrows, technical and geometric symbols, miscellaneous symbols,
// dingbats, keycap sequences, ©, ®, ™, ℹ, variation selectors and joiners) removed.
std::string removeNonAscii(std::string_view text);
// Grapheme clusters (characters on screen); 0 for "".
int graphemeLength(std::string_view text);
// Tag mark-up removed: every "#!", then every "#", then "_" to a space; "" for none.
std::string markUpTextToRenderedText(std::optional<std::string_view> text);

}  // namespace direra
