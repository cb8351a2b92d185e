// Terminal widths of text, cluster by cluster: the one set of width and cutting rules that the terminal layout,
// the binary renderer and the decorators all measure with. Escape sequences are not removed here.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace direra::vexa {

// True when a cluster occupies two columns: any cluster of two or more UTF-16 units, or a single unit in the
// East Asian wide ranges.
bool isWideCluster(std::string_view cluster);

// Columns a cluster advances from `column`: a tab to the next multiple of 8, a wide cluster 2, any other 1.
int clusterAdvance(std::string_view cluster, int column);

// True when every byte is printable ASCII (32 to 126): such text is one column per byte.
bool isPrintableAscii(std::string_view text);

// Walks the extended grapheme clusters of a UTF-8 text. ASCII text without a carriage return is split byte by
// byte without asking ICU; anything else goes through the calling thread's ICU iterator. The callback returns
// false to stop early.
class ClusterWalk {
 public:
  template <class F>
  static void each(std::string_view text, F&& callback) {
    if (asciiWithoutCr(text)) {
      for (size_t i = 0; i < text.size(); ++i) {
        if (!callback(text.substr(i, 1))) return;
      }
      return;
    }
    ClusterWalk walk(text);
    for (size_t start = 0, end; (end = walk.next()) != 0 && end > start; start = end) {
      if (!callback(text.substr(start, end - start))) return;
    }
  }

  ClusterWalk(const ClusterWalk&) = delete;
  ClusterWalk& operator=(const ClusterWalk&) = delete;

 private:
  explicit ClusterWalk(std::string_view text);
  ~ClusterWalk();
  // The byte offset of the next boundary, or 0 at the end.
  size_t next();
  static bool asciiWithoutCr(std::string_view text);

  struct State;
  State* _state;
};

// Total advance of a text measured from `startX`.
int textWidth(std::string_view text, int startX = 0);

// Byte length of the longest leading run of clusters whose advance from `startX` stays within `maxWidth`;
// with `atLeastOne`, the first cluster is taken even when it does not fit.
size_t fittingPrefix(std::string_view text, int maxWidth, int startX = 0, bool atLeastOne = false);

// The text with every tab turned into spaces up to the next multiple of 8, counted from `startX`; `endX`
// receives the column after the text.
std::string expandTabs(std::string_view text, int startX, int* endX = nullptr);

// Splits a text at single spaces into words, giving every word but the last its space back ("a  b" gives
// "a ", " ", "b"). Calls `word(piece)` for each.
template <class F>
void forEachWord(std::string_view text, F&& word) {
  size_t start = 0;
  while (true) {
    size_t space = text.find(' ', start);
    if (space == std::string_view::npos) {
      word(text.substr(start));
      return;
    }
    word(text.substr(start, space + 1 - start));
    start = space + 1;
  }
}

// The text without its trailing spaces.
std::string_view trimTrailingSpaces(std::string_view text);

}  // namespace direra::vexa
