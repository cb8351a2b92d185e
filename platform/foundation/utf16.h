// Text lengths, indices and cuts in UTF-16 code units over our UTF-8 strings: the app's rules count
// text in UTF-16 units, so every length, index, cut or hash over text goes through these helpers.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Decoding is strict: a byte that does not start a well-formed UTF-8 sequence counts as one U+FFFD
// (one unit), the same way everywhere, so lengths and indices always agree with each other.

// Length in UTF-16 code units ("👍🏽" is 4).
int utf16Length(std::string_view utf8);

// The UTF-16 index of a byte offset. A byte offset inside a sequence maps to that sequence's index;
// offsets past the end are clamped.
int utf8ToUtf16Index(std::string_view utf8, size_t byteIndex);

// The byte offset of a UTF-16 index, clamped to [0, size]. An index between the two halves of a
// surrogate pair maps to the start of the pair.
size_t utf16ToUtf8Index(std::string_view utf8, int utf16Index);

std::u16string toUtf16(std::string_view utf8);
// Lone surrogates become U+FFFD.
std::string fromUtf16(std::u16string_view utf16);

// The text between two UTF-16 indices (clamped; end defaults to the length). A cut through a surrogate
// pair keeps the cut half as U+FFFD, so the result is always exactly end - start units long.
std::string utf16Substring(std::string_view utf8, int start, std::optional<int> end = std::nullopt);

// The code unit at a UTF-16 index, or nullopt when out of range.
std::optional<char16_t> utf16CodeUnitAt(std::string_view utf8, int index);

// The text with every malformed byte replaced by U+FFFD (valid input comes back unchanged).
std::string sanitizeUtf8(std::string_view utf8);
bool isValidUtf8(std::string_view utf8);

// One code point decoded at a byte offset: its value (U+FFFD for a malformed byte) and byte length (>= 1).
struct DecodedCodePoint {
  char32_t codePoint;
  size_t length;
};
DecodedCodePoint decodeUtf8At(std::string_view utf8, size_t byteIndex);

// Appends a code point as UTF-8 (surrogates and values past U+10FFFF as U+FFFD).
void appendUtf8(std::string& out, char32_t codePoint);

}  // namespace foundation

// The toolkit's text layer names these as its own.
namespace ui {
using foundation::appendUtf8;
using foundation::DecodedCodePoint;
using foundation::decodeUtf8At;
using foundation::fromUtf16;
using foundation::isValidUtf8;
using foundation::sanitizeUtf8;
using foundation::toUtf16;
using foundation::utf16CodeUnitAt;
using foundation::utf16Length;
using foundation::utf16Substring;
using foundation::utf16ToUtf8Index;
using foundation::utf8ToUtf16Index;
}  // namespace ui
