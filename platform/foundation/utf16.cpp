#include "platform/foundation/utf16.h"

#include <algorithm>

namespace foundation {

namespace {
constexpr char32_t kReplacement = 0xFFFD;

int unitsOf(char32_t cp) { return cp >= 0x10000 ? 2 : 1; }
}  // namespace

DecodedCodePoint decodeUtf8At(std::string_view s, size_t i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b0 = byte(i);
  if (b0 < 0x80) return {b0, 1};
  size_t need;
  char32_t cp;
  char32_t min;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1; cp = b0 & 0x1F; min = 0x80;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 2; cp = b0 & 0x0F; min = 0x800;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 3; cp = b0 & 0x07; min = 0x10000;
  } else {
    return {kReplacement, 1};
  }
  if (i + need >= s.size()) return {kReplacement, 1};
  for (size_t k = 1; k <= need; ++k) {
    unsigned char b = byte(i + k);
    if ((b & 0xC0) != 0x80) return {kReplacement, 1};
    cp = (cp << 6) | (b & 0x3F);
  }
  // Overlong forms, UTF-16 surrogates and values past the last plane are not text.
  if (cp < min || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return {kReplacement, 1};
  return {cp, need + 1};
}

void appendUtf8(std::string& out, char32_t cp) {
  if ((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) cp = kReplacement;
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

int utf16Length(std::string_view s) {
  int units = 0;
  for (size_t i = 0; i < s.size();) {
    auto d = decodeUtf8At(s, i);
    units += unitsOf(d.codePoint);
    i += d.length;
  }
  return units;
}

int utf8ToUtf16Index(std::string_view s, size_t byteIndex) {
  byteIndex = std::min(byteIndex, s.size());
  int units = 0;
  for (size_t i = 0; i < byteIndex;) {
    auto d = decodeUtf8At(s, i);
    if (i + d.length > byteIndex) break;
    units += unitsOf(d.codePoint);
    i += d.length;
  }
  return units;
}

size_t utf16ToUtf8Index(std::string_view s, int utf16Index) {
  if (utf16Index <= 0) return 0;
  int units = 0;
  size_t i = 0;
  while (i < s.size()) {
    auto d = decodeUtf8At(s, i);
    int u = unitsOf(d.codePoint);
    if (units + u > utf16Index) return i;
    units += u;
    i += d.length;
    if (units == utf16Index) return i;
  }
  return s.size();
}

std::u16string toUtf16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    auto d = decodeUtf8At(s, i);
    if (d.codePoint >= 0x10000) {
      char32_t v = d.codePoint - 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (v >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (v & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(d.codePoint));
    }
    i += d.length;
  }
  return out;
}

std::string fromUtf16(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    appendUtf8(out, c);
  }
  return out;
}

std::string utf16Substring(std::string_view s, int start, std::optional<int> end) {
  int length = utf16Length(s);
  int from = std::clamp(start, 0, length);
  int to = std::clamp(end.value_or(length), from, length);
  std::string out;
  int units = 0;
  for (size_t i = 0; i < s.size() && units < to;) {
    auto d = decodeUtf8At(s, i);
    int u = unitsOf(d.codePoint);
    if (units >= from && units + u <= to) {
      out.append(s.substr(i, d.length));
    } else if (u == 2) {
      // At most one half of the pair lies inside the cut: it stays as a replacement character.
      bool highInside = units >= from && units < to;
      bool lowInside = units + 1 >= from && units + 1 < to;
      if (highInside || lowInside) appendUtf8(out, kReplacement);
    }
    units += u;
    i += d.length;
  }
  return out;
}

std::optional<char16_t> utf16CodeUnitAt(std::string_view s, int index) {
  if (index < 0) return std::nullopt;
  int units = 0;
  for (size_t i = 0; i < s.size();) {
    auto d = decodeUtf8At(s, i);
    if (d.codePoint >= 0x10000) {
      char32_t v = d.codePoint - 0x10000;
      if (units == index) return static_cast<char16_t>(0xD800 + (v >> 10));
      if (units + 1 == index) return static_cast<char16_t>(0xDC00 + (v & 0x3FF));
      units += 2;
    } else {
      if (units == index) return static_cast<char16_t>(d.codePoint);
      units += 1;
    }
    i += d.length;
  }
  return std::nullopt;
}

bool isValidUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    auto d = decodeUtf8At(s, i);
    if (d.codePoint == kReplacement && d.length == 1) return false;
    i += d.length;
  }
  return true;
}

std::string sanitizeUtf8(std::string_view s) {
  if (isValidUtf8(s)) return std::string(s);
  std::string out;
  out.reserve(s.size() + 8);
  for (size_t i = 0; i < s.size();) {
    auto d = decodeUtf8At(s, i);
    if (d.codePoint == kReplacement && d.length == 1) appendUtf8(out, kReplacement);
    else out.append(s.substr(i, d.length));
    i += d.length;
  }
  return out;
}

}  // namespace foundation
