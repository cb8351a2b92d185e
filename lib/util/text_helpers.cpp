#include "lib/util/text_helpers.h"

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <stdexcept>

#include "platform/foundation/characters.h"
#include "platform/foundation/utf16.h"

namespace direra {
namespace {

const icu::Locale& english() {
  static const icu::Locale locale("en");
  return locale;
}

std::string toUtf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

// The first code point of `text` in upper case (full mapping: "ß" becomes "SS").
std::string upperFirst(std::string_view text) {
  if (text.empty()) return {};
  const foundation::DecodedCodePoint first = foundation::decodeUtf8At(text, 0);
  icu::UnicodeString head =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(first.length)));
  head.toUpper(english());
  return toUtf8(head) + std::string(text.substr(first.length));
}

std::vector<std::string_view> splitAtBlanks(std::string_view text) {
  std::vector<std::string_view> words;
  size_t start = 0;
  while (true) {
    const size_t blank = text.find(' ', start);
    words.push_back(text.substr(start, blank == std::string_view::npos ? std::string_view::npos : blank - start));
    if (blank == std::string_view::npos) break;
    start = blank + 1;
  }
  return words;
}

// The app's trim: Unicode White_Space and the byte-order mark.
bool isTrimmable(char32_t cp) {
  return cp == 0xFEFF || u_hasBinaryProperty(static_cast<UChar32>(cp), UCHAR_WHITE_SPACE);
}

// Symbols inside the basic multilingual plane that render as emoji or pictographs.
bool isEmojiLikeBmp(char32_t cp) {
  return cp == 0x00A9 || cp == 0x00AE || cp == 0x203C || cp == 0x2049 || cp == 0x2122 || cp == 0x2139 ||
         (cp >= 0x2194 && cp <= 0x21FF) ||  // arrows
         (cp >= 0x2300 && cp <= 0x23FF) ||  // miscellaneous technical (watch, hourglass, keyboard...)
         cp == 0x24C2 ||                    // circled M
         (cp >= 0x25A0 && cp <= 0x25FF) ||  // geometric shapes
         (cp >= 0x2600 && cp <= 0x27BF) ||  // miscellaneous symbols, dingbats
         (cp >= 0x2900 && cp <= 0x297F) ||  // supplemental arrows-B
         (cp >= 0x2B00 && cp <= 0x2BFF) ||  // miscellaneous symbols and arrows
         cp == 0x3030 || cp == 0x303D || cp == 0x3297 || cp == 0x3299 ||
         cp == 0x200D ||                    // zero-width joiner of emoji sequences
         cp == 0x20E3 ||                    // combining enclosing keycap
         (cp >= 0xFE00 && cp <= 0xFE0F);    // variation selectors
}

bool isKeycapBase(char32_t cp) { return (cp >= '0' && cp <= '9') || cp == '#' || cp == '*'; }

constexpr std::array<std::string_view, 20> kTitleSmallWords = {
    "a", "and", "at", "but", "by", "in", "into", "like", "nor", "of",
    "on", "or", "for", "from", "so", "the", "to", "up", "with", "yet"};

}  // namespace

std::string capitalize(std::string_view text) { return upperFirst(text); }

std::string toTitleCase(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool first = true;
  for (std::string_view word : splitAtBlanks(text)) {
    if (!first) out.push_back(' ');
    const bool small = std::find(kTitleSmallWords.begin(), kTitleSmallWords.end(), word) != kTitleSmallWords.end();
    out += (first || !small) ? upperFirst(word) : std::string(word);
    first = false;
  }
  return out;
}

std::string toSentenceCase(std::string_view text) {
  if (text.empty()) return {};
  const size_t firstLength = foundation::decodeUtf8At(text, 0).length;
  icu::UnicodeString rest = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data() + firstLength, static_cast<int32_t>(text.size() - firstLength)));
  rest.toLower(english());
  return upperFirst(text.substr(0, firstLength)) + toUtf8(rest);
}

std::string capitalizeEachSentence(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool sentenceStart = true;
  for (size_t i = 0; i < text.size();) {
    const foundation::DecodedCodePoint d = foundation::decodeUtf8At(text, i);
    const std::string_view piece = text.substr(i, d.length);
    if (sentenceStart && u_isalpha(static_cast<UChar32>(d.codePoint))) {
      out += upperFirst(piece);
      sentenceStart = false;
    } else {
      out += piece;
      if (d.codePoint == '.' || d.codePoint == '!' || d.codePoint == '?') {
        sentenceStart = true;
      } else if (!isTrimmable(d.codePoint)) {
        sentenceStart = false;
      }
    }
    i += d.length;
  }
  return out;
}

std::string getCapitalizedLabel(std::string_view text, bool hasHash) {
  return (hasHash ? "#" : "") + toTitleCase(text);
}

std::string possesiveForm(std::string_view name) {
  return std::string(name) + (!name.empty() && name.back() == 's' ? "'" : "'s");
}

std::string getLabeledCounter(long long n, std::string_view plural, std::string_view singular) {
  return std::to_string(n) + " " + std::string(n == 1 ? singular : plural);
}

std::string joinNaturalEnglish(const std::vector<std::string>& words) {
  if (words.empty()) return {};
  if (words.size() == 1) return words[0];
  if (words.size() == 2) return words[0] + " and " + words[1];
  std::string out;
  for (size_t i = 0; i + 1 < words.size(); ++i) out += words[i] + ", ";
  return out + "and " + words.back();
}

std::string truncateString(std::string_view text) {
  constexpr int kMaxUnits = 25, kKeptUnits = 22;
  if (foundation::utf16Length(text) <= kMaxUnits) return std::string(text);
  size_t byte = 0;
  int units = 0;
  while (byte < text.size()) {
    const foundation::DecodedCodePoint d = foundation::decodeUtf8At(text, byte);
    const int width = d.codePoint > 0xFFFF ? 2 : 1;
    if (units + width > kKeptUnits) break;
    units += width;
    byte += d.length;
  }
  return std::string(text.substr(0, byte)) + "...";
}

std::string breakableAtUnderscores(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  for (char c : text) {
    out.push_back(c);
    if (c == '_') out += "\u200B";
  }
  return out;
}

std::string toDisplaySafeLabel(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == '_') {
      out.push_back(' ');
    } else if (c == '-') {
      out += "\u2011";
    } else {
      out.push_back(c);
    }
  }
  return trim(out);
}

std::string wrapInDoubleCurlyQuotes(std::string_view text) { return "\u201C" + std::string(text) + "\u201D"; }

std::string spokenLabelWithSeparator(std::string_view text) {
  std::string label = trim(text);
  if (label.empty()) return label;
  static constexpr std::array<std::string_view, 9> kEndings = {".", ",", "!", "?", "\u2026",
                                                                "\u3002", "\uFF0C", "\uFF01", "\uFF1F"};
  for (std::string_view ending : kEndings) {
    if (label.ends_with(ending)) return label;
  }
  return label + ",";
}

std::string trim(std::string_view text) {
  size_t start = 0;
  while (start < text.size()) {
    const foundation::DecodedCodePoint d = foundation::decodeUtf8At(text, start);
    if (!isTrimmable(d.codePoint)) break;
    start += d.length;
  }
  size_t end = text.size();
  while (end > start) {
    // Step back to the start of the last code point.
    size_t lead = end - 1;
    while (lead > start && (static_cast<unsigned char>(text[lead]) & 0xC0) == 0x80) --lead;
    const foundation::DecodedCodePoint d = foundation::decodeUtf8At(text, lead);
    if (lead + d.length != end || !isTrimmable(d.codePoint)) break;
    end = lead;
  }
  return std::string(text.substr(start, end - start));
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string asciiLowerCase(std::string_view text) {
  std::string out(text);
  for (auto& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

std::string removeNonAscii(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::Normalizer2* nfc = icu::Normalizer2::getNFCInstance(status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU normalizer: ") + u_errorName(status));
  const icu::UnicodeString decomposed = nfd->normalize(icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size()))), status);
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 cp = decomposed.char32At(i);
    const int32_t width = U16_LENGTH(cp);
    // A keycap sequence (digit, optional variation selector, enclosing keycap) goes whole.
    if (isKeycapBase(static_cast<char32_t>(cp))) {
      int32_t j = i + 1;
      if (j < decomposed.length() && decomposed.charAt(j) == 0xFE0F) ++j;
      if (j < decomposed.length() && decomposed.charAt(j) == 0x20E3) {
        i = j + 1;
        continue;
      }
    }
    const bool diacritic = u_charType(cp) == U_NON_SPACING_MARK;
    if (!diacritic && cp <= 0xFFFF && !isEmojiLikeBmp(static_cast<char32_t>(cp))) kept.append(cp);
    i += width;
  }
  const icu::UnicodeString composed = nfc->normalize(kept, status);
  if (U_FAILURE(status)) throw std::runtime_error(std::string("ICU normalizer: ") + u_errorName(status));
  return toUtf8(composed);
}

int graphemeLength(std::string_view text) { return foundation::graphemeCount(text); }

std::string markUpTextToRenderedText(std::optional<std::string_view> text) {
  if (!text) return {};
  std::string out(*text);
  for (size_t pos = out.find("#!"); pos != std::string::npos; pos = out.find("#!", pos)) out.erase(pos, 2);
  std::erase(out, '#');
  std::replace(out.begin(), out.end(), '_', ' ');
  return out;
}

}  // namespace direra
