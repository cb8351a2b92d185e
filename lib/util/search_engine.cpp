#include "lib/util/search_engine.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "lib/util/text_helpers.h"
#include "platform/foundation/utf16.h"

namespace direra {
namespace {

constexpr std::array<std::string_view, 127> kStopWords = {
    "i",       "me",      "my",      "myself",  "we",         "our",     "ours",    "ourselves", "you",
    "your",    "yours",   "yourself", "yourselves", "he",     "him",     "his",     "himself",   "she",
    "her",     "hers",    "herself", "it",      "its",        "itself",  "they",    "them",      "their",
    "theirs",  "themselves", "what", "which",   "who",        "whom",    "this",    "that",      "these",
    "those",   "am",      "is",      "are",     "was",        "were",    "be",      "been",      "being",
    "have",    "has",     "had",     "having",  "do",         "does",    "did",     "doing",     "a",
    "an",      "the",     "and",     "but",     "if",         "or",      "because", "as",        "until",
    "while",   "of",      "at",      "by",      "for",        "with",    "about",   "against",   "between",
    "into",    "through", "during",  "before",  "after",      "above",   "below",   "to",        "from",
    "up",      "down",    "in",      "out",     "on",         "off",     "over",    "under",     "again",
    "further", "then",    "once",    "here",    "there",      "when",    "where",   "why",       "how",
    "all",     "any",     "both",    "each",    "few",        "more",    "most",    "other",     "some",
    "such",    "no",      "nor",     "not",     "only",       "own",     "same",    "so",        "than",
    "too",     "very",    "s",       "t",       "can",        "will",    "just",    "don",       "should",
    "now"};

std::string lowerCase(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    std::string out(text);
    for (char& c : out) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    return out;
  }
  icu::UnicodeString s = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  s.toLower(icu::Locale::getRoot());
  std::string out;
  s.toUTF8String(out);
  return out;
}

}  // namespace

bool isSearchStopWord(std::string_view word) {
  static const auto* set = [] {
    auto* s = new std::unordered_map<std::string_view, bool>();
    for (std::string_view w : kStopWords) s->emplace(w, true);
    return s;
  }();
  return set->contains(word);
}

std::vector<std::string> searchTerms(std::string_view text) {
  std::vector<std::string> terms;
  size_t start = 0;
  while (start <= text.size()) {
    size_t blank = text.find(' ', start);
    if (blank == std::string_view::npos) blank = text.size();
    std::string piece = lowerCase(text.substr(start, blank - start));
    // A run of blanks gives empty pieces: they are not words.
    if (!trim(piece).empty() && !isSearchStopWord(piece)) terms.push_back(std::move(piece));
    start = blank + 1;
  }
  return terms;
}

struct SearchIndex::Impl {
  struct Posting {
    uint32_t document;  // position in `documents`
    uint32_t order;     // the word's position among the document's words, first seen first
    uint32_t count;
  };
  struct Document {
    size_t text;       // index of the text (and item)
    int normaliser;    // UTF-16 length of the longest word
  };
  size_t textCount = 0;
  std::vector<Document> documents;
  // Every distinct word, sorted so the words a prefix begins form one range.
  std::vector<std::string> words;
  std::vector<std::vector<Posting>> postings;  // parallel to `words`
};

SearchIndex::SearchIndex(const std::vector<std::string>& texts) : _impl(std::make_unique<Impl>()) {
  _impl->textCount = texts.size();
  std::unordered_map<std::string, std::vector<Impl::Posting>> byWord;
  for (size_t t = 0; t < texts.size(); ++t) {
    const std::vector<std::string> terms = searchTerms(texts[t]);
    if (terms.empty()) continue;
    const auto document = static_cast<uint32_t>(_impl->documents.size());
    std::vector<std::pair<std::string_view, uint32_t>> counts;  // first-seen order
    int longest = 0;
    for (const std::string& term : terms) {
      longest = std::max(longest, foundation::utf16Length(term));
      auto it = std::find_if(counts.begin(), counts.end(), [&](const auto& c) { return c.first == term; });
      if (it == counts.end()) {
        counts.emplace_back(term, 1);
      } else {
        ++it->second;
      }
    }
    _impl->documents.push_back({t, longest});
    for (uint32_t order = 0; order < counts.size(); ++order) {
      byWord[std::string(counts[order].first)].push_back({document, order, counts[order].second});
    }
  }
  _impl->words.reserve(byWord.size());
  for (const auto& entry : byWord) _impl->words.push_back(entry.first);
  std::sort(_impl->words.begin(), _impl->words.end());
  _impl->postings.reserve(_impl->words.size());
  for (const std::string& word : _impl->words) _impl->postings.push_back(std::move(byWord[word]));
}

SearchIndex::~SearchIndex() = default;
SearchIndex::SearchIndex(SearchIndex&&) noexcept = default;
SearchIndex& SearchIndex::operator=(SearchIndex&&) noexcept = default;

size_t SearchIndex::documentCount() const { return _impl->documents.size(); }
size_t SearchIndex::textCount() const { return _impl->textCount; }

void SearchIndex::score(std::string_view term, bool prefix, std::vector<double>& scores,
                        const std::vector<bool>* onlyTexts, const std::function<void(size_t)>& onNewHit) const {
  const auto& words = _impl->words;
  auto first = std::lower_bound(words.begin(), words.end(), term);
  auto last = first;
  if (prefix) {
    while (last != words.end() && std::string_view(*last).starts_with(term)) ++last;
  } else if (last != words.end() && *last == term) {
    ++last;
  }
  if (first == last) return;

  // Per document, its first matching word in its own word order decides tf.
  size_t matchingWords = 0;
  std::unordered_map<uint32_t, Impl::Posting> best;
  for (auto it = first; it != last; ++it) {
    const auto& postings = _impl->postings[static_cast<size_t>(it - words.begin())];
    matchingWords += postings.size();
    for (const Impl::Posting& p : postings) {
      auto [slot, inserted] = best.try_emplace(p.document, p);
      if (!inserted && p.order < slot->second.order) slot->second = p;
    }
  }
  const double idf =
      std::log(static_cast<double>(documentCount()) / static_cast<double>(matchingWords + 1));

  std::vector<uint32_t> hitDocuments;
  hitDocuments.reserve(best.size());
  for (const auto& entry : best) hitDocuments.push_back(entry.first);
  std::sort(hitDocuments.begin(), hitDocuments.end());
  for (uint32_t d : hitDocuments) {
    const Impl::Document& document = _impl->documents[d];
    if (onlyTexts && !(*onlyTexts)[document.text]) continue;
    const double tf = 0.5 + 0.5 * best[d].count / static_cast<double>(document.normaliser);
    double& slot = scores[document.text];
    if (std::isnan(slot)) {
      slot = 0;
      if (onNewHit) onNewHit(document.text);
    }
    slot += tf * idf;
  }
}

std::vector<size_t> rankSearchHits(const SearchIndex& required, const SearchIndex* optional,
                                   const std::function<double(size_t)>& boost, std::string_view query) {
  std::vector<std::string> terms = searchTerms(query);
  if (terms.empty()) return {};
  std::reverse(terms.begin(), terms.end());  // the last typed word first: it alone matches as a prefix

  // By text index; NaN marks a text not hit yet (a real score may be 0 or negative).
  std::vector<double> scores(required.textCount(), std::numeric_limits<double>::quiet_NaN());
  std::vector<size_t> hits;  // in order of first hit
  const std::function<void(size_t)> onNewHit = [&hits](size_t text) { hits.push_back(text); };
  for (size_t i = 0; i < terms.size(); ++i) required.score(terms[i], i == 0, scores, nullptr, onNewHit);
  if (hits.empty()) return {};

  if (optional && !optional->empty()) {
    std::vector<bool> hit(optional->textCount(), false);
    for (size_t text : hits) {
      if (text < hit.size()) hit[text] = true;
    }
    std::vector<double> extra(optional->textCount(), std::numeric_limits<double>::quiet_NaN());
    for (size_t i = 0; i < terms.size(); ++i) optional->score(terms[i], i == 0, extra, &hit, nullptr);
    for (size_t text : hits) {
      if (text < extra.size() && !std::isnan(extra[text])) scores[text] += extra[text];
    }
  }
  if (boost) {
    for (size_t text : hits) scores[text] *= boost(text);
  }

  // Ascending and stable, then reversed: best first, and equal scores with the item hit last first.
  std::stable_sort(hits.begin(), hits.end(), [&scores](size_t a, size_t b) { return scores[a] < scores[b]; });
  std::reverse(hits.begin(), hits.end());
  return hits;
}

}  // namespace direra
