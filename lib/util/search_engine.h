// In-memory free-text search over a list (goal banks, icons, activities, the debug menus): tf-idf over the
// items' texts, the last typed word matched as a prefix so results follow typing, an optional second text
// that only adds to items already found, and a per-item boost.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace direra {

// The English stop words the engine skips on both sides (127 words, "i" to "now").
bool isSearchStopWord(std::string_view lowerCaseWord);

// The index over texts; SearchEngine adds the items.
class SearchIndex {
 public:
  // One document per text, in order; a text without a counted term gives no document.
  explicit SearchIndex(const std::vector<std::string>& texts);
  ~SearchIndex();
  SearchIndex(SearchIndex&&) noexcept;
  SearchIndex& operator=(SearchIndex&&) noexcept;

  size_t documentCount() const;
  size_t textCount() const;
  bool empty() const { return documentCount() == 0; }

  // Adds tf × idf of `term` to `scores[text index]` for every document holding a matching word (equal, or
  // beginning with it when `prefix`), counting idf over the whole index. With `onlyTexts`, documents of other
  // texts are skipped (idf still counts them). `onNewHit` is told of each text scored for the first time
  // (scores[i] was NaN), in document order.
  void score(std::string_view term, bool prefix, std::vector<double>& scores, const std::vector<bool>* onlyTexts,
             const std::function<void(size_t)>& onNewHit) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> _impl;
};

// Splits at single blanks and lower-cases each piece, dropping stop words and pieces blank after trimming:
// how both the texts and the query become terms.
std::vector<std::string> searchTerms(std::string_view text);

// The ranked indices of the texts matching `query`: see SearchEngine::query.
std::vector<size_t> rankSearchHits(const SearchIndex& required, const SearchIndex* optional,
                                   const std::function<double(size_t)>& boost, std::string_view query);

template <class T>
class SearchEngine {
 public:
  struct Options {
    // A second text per item: adds to the score of items its first text already matched.
    std::function<std::string(const T&)> getShouldMatchText;
    // A factor each item's score is multiplied by.
    std::function<double(const T&)> boostDocument;
  };

  SearchEngine(std::vector<T> items, const std::function<std::string(const T&)>& getText, Options options = {})
      : _items(std::move(items)), _required(textsOf(getText)), _boost(std::move(options.boostDocument)) {
    if (options.getShouldMatchText) _optional = std::make_unique<SearchIndex>(textsOf(options.getShouldMatchText));
  }

  // The items matching `text`, best first. Every query word but the last must equal a word of an item's
  // text; the last may begin one. Scores are tf-idf summed over the words (and over the second texts of
  // items already matched), times the boost. Equal scores: for up to 33 hits the item hit last comes first.
  // Empty, blank or stop-word-only text gives no items.
  std::vector<T> query(std::string_view text) const {
    std::function<double(size_t)> boost;
    if (_boost) boost = [this](size_t i) { return _boost(_items[i]); };
    std::vector<T> out;
    for (size_t i : rankSearchHits(_required, _optional && !_optional->empty() ? _optional.get() : nullptr, boost,
                                   text)) {
      out.push_back(_items[i]);
    }
    return out;
  }

  const std::vector<T>& items() const { return _items; }

 private:
  std::vector<std::string> textsOf(const std::function<std::string(const T&)>& get) const {
    std::vector<std::string> texts;
    texts.reserve(_items.size());
    for (const T& item : _items) texts.push_back(get(item));
    return texts;
  }

  std::vector<T> _items;
  SearchIndex _required;
  std::unique_ptr<SearchIndex> _optional;
  std::function<double(const T&)> _boost;
};

}  // namespace direra
