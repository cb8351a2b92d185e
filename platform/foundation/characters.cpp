#include "platform/foundation/characters.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <algorithm>
#include <memory>

#include "platform/foundation/utf16.h"

namespace foundation {

namespace {
// Creating a break iterator loads rule data; one per thread is reused.
icu::BreakIterator* characterBreaker() {
  thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) it.reset();
    return it;
  }();
  return breaker.get();
}
icu::BreakIterator* wordBreaker() {
  thread_local std::unique_ptr<icu::BreakIterator> breaker = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> it(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) it.reset();
    return it;
  }();
  return breaker.get();
}
}  // namespace

std::pair<size_t, size_t> wordBoundaryAt(std::string_view utf8, size_t byteIndex) {
  if (utf8.empty()) return {0, 0};
  byteIndex = std::min(byteIndex, utf8.size());
  icu::BreakIterator* breaker = wordBreaker();
  UErrorCode status = U_ZERO_ERROR;
  UText* text = breaker ? utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status) : nullptr;
  if (!breaker || U_FAILURE(status)) {
    if (text) utext_close(text);
    return {0, utf8.size()};
  }
  breaker->setText(text, status);
  // At the very end, the segment that ends there.
  int32_t probe = static_cast<int32_t>(byteIndex == utf8.size() ? byteIndex - 1 : byteIndex);
  int32_t end = breaker->following(probe);
  int32_t start = breaker->preceding(end);
  breaker->setText(icu::UnicodeString());
  utext_close(text);
  if (end == icu::BreakIterator::DONE) end = static_cast<int32_t>(utf8.size());
  if (start == icu::BreakIterator::DONE) start = 0;
  return {static_cast<size_t>(start), static_cast<size_t>(end)};
}

std::vector<size_t> graphemeBoundaries(std::string_view utf8) {
  std::vector<size_t> bounds{0};
  if (utf8.empty()) return bounds;
  icu::BreakIterator* breaker = characterBreaker();
  UErrorCode status = U_ZERO_ERROR;
  UText* text = breaker ? utext_openUTF8(nullptr, utf8.data(), static_cast<int64_t>(utf8.size()), &status) : nullptr;
  if (!breaker || U_FAILURE(status)) {
    // Without ICU data, fall back to code points so callers still get a usable split.
    if (text) utext_close(text);
    for (size_t i = 0; i < utf8.size();) {
      i += decodeUtf8At(utf8, i).length;
      bounds.push_back(i);
    }
    return bounds;
  }
  breaker->setText(text, status);
  for (int32_t b = breaker->next(); b != icu::BreakIterator::DONE; b = breaker->next()) {
    bounds.push_back(static_cast<size_t>(b));
  }
  // The breaker keeps a pointer to the UText; detach it before the text goes away.
  breaker->setText(icu::UnicodeString());
  utext_close(text);
  if (bounds.back() != utf8.size()) bounds.push_back(utf8.size());
  return bounds;
}

int graphemeCount(std::string_view utf8) { return static_cast<int>(graphemeBoundaries(utf8).size()) - 1; }

Characters::Characters(std::string text) : _text(std::move(text)), _bounds(graphemeBoundaries(_text)) {}

size_t Characters::boundary(int i) const { return _bounds[std::clamp(i, 0, length())]; }

std::string_view Characters::at(int index) const {
  if (index < 0 || index >= length()) return {};
  return std::string_view(_text).substr(_bounds[index], _bounds[index + 1] - _bounds[index]);
}

std::vector<std::string_view> Characters::toList() const {
  std::vector<std::string_view> out;
  out.reserve(length());
  for (int i = 0; i < length(); ++i) out.push_back(at(i));
  return out;
}

std::string Characters::getRange(int start, int end) const {
  size_t from = boundary(start);
  size_t to = std::max(from, boundary(end));
  return _text.substr(from, to - from);
}

std::string Characters::take(int n) const { return getRange(0, n); }
std::string Characters::skip(int n) const { return getRange(n, length()); }
std::string Characters::takeLast(int n) const { return getRange(length() - std::max(n, 0), length()); }
std::string Characters::skipLast(int n) const { return getRange(0, length() - std::max(n, 0)); }

int Characters::characterIndexOfUtf16(int utf16Index) const {
  size_t byte = utf16ToUtf8Index(_text, utf16Index);
  // The cluster that holds the byte: the last boundary at or before it.
  auto it = std::upper_bound(_bounds.begin(), _bounds.end(), byte);
  int index = static_cast<int>(it - _bounds.begin()) - 1;
  return std::clamp(index, 0, length());
}

}  // namespace foundation
