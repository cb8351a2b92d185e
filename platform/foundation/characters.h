// User-perceived characters (extended grapheme clusters, by ICU): what a person counts as one character
// on screen, e.g. "👍🏽" or "e\u0301". Use these where a rule means characters; use utf16.h where it counts
// code units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace foundation {

// Byte offsets of the grapheme cluster boundaries of a UTF-8 text, from 0 to its size inclusive
// ({0} for the empty text).
std::vector<size_t> graphemeBoundaries(std::string_view utf8);

int graphemeCount(std::string_view utf8);

// The byte range [first, second) of the word, or run of spaces or punctuation, around a byte offset,
// by Unicode word rules (an offset at the end of the text gives the last segment).
std::pair<size_t, size_t> wordBoundaryAt(std::string_view utf8, size_t byteIndex);

// The characters of a text, as a sequence of grapheme clusters. Holds its own copy of the text.
class Characters {
 public:
  explicit Characters(std::string text);

  int length() const { return static_cast<int>(_bounds.size()) - 1; }
  bool isEmpty() const { return length() == 0; }
  const std::string& string() const { return _text; }

  // The i-th character (0-based), or an empty view when out of range.
  std::string_view at(int index) const;
  std::string_view first() const { return at(0); }
  std::string_view last() const { return at(length() - 1); }
  std::vector<std::string_view> toList() const;

  // The first n characters, or all of them without the first n (n clamped to the length).
  std::string take(int n) const;
  std::string skip(int n) const;
  std::string takeLast(int n) const;
  std::string skipLast(int n) const;
  // Characters [start, end) (clamped).
  std::string getRange(int start, int end) const;

  // Character index of the cluster holding a UTF-16 index (clamped to the length).
  int characterIndexOfUtf16(int utf16Index) const;

  class Iterator {
   public:
    using value_type = std::string_view;
    using difference_type = std::ptrdiff_t;
    Iterator() = default;
    Iterator(const Characters* owner, int index) : _owner(owner), _index(index) {}
    std::string_view operator*() const { return _owner->at(_index); }
    Iterator& operator++() { ++_index; return *this; }
    Iterator operator++(int) { Iterator t = *this; ++_index; return t; }
    bool operator==(const Iterator& o) const { return _index == o._index; }

   private:
    const Characters* _owner = nullptr;
    int _index = 0;
  };
  Iterator begin() const { return {this, 0}; }
  Iterator end() const { return {this, length()}; }

 private:
  size_t boundary(int i) const;
  std::string _text;
  std::vector<size_t> _bounds;
};

}  // namespace foundation

// The toolkit's text layer names these as its own.
namespace ui {
using foundation::Characters;
using foundation::graphemeBoundaries;
using foundation::graphemeCount;
using foundation::wordBoundaryAt;
}  // namespace ui
