// Terminal widths of text, by extended grapheme cluster: a tab advances to the next multiple of 8, a wide
// cluster takes two columns, any other one. The layout and the binary renderer measure with these alone.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/characters.h"

namespace direra::vexa {

// True when one grapheme cluster takes two columns: any cluster of two or more UTF-16 units (surrogate pairs,
// emoji sequences, a letter with a combining mark), or one unit in the East Asian wide ranges.
bool isWide(std::string_view cluster);

// The columns one cluster advances when it starts at `column`.
int clusterWidth(std::string_view cluster, int column);

// The columns `text` advances from column `start` (tabs count from there). Escape sequences are measured as
// text. Printable ASCII is measured without ICU.
int visualLength(std::string_view text, int start = 0);

// The width of the widest line of `text` (lines split at "\r?\n"), escape sequences removed.
int visibleLength(std::string_view text);

// True when every byte is below 0x80.
bool isAscii(std::string_view text);

// Calls f(cluster) for each grapheme cluster of `text`, in order. ASCII text is split without ICU (CR LF
// stays one cluster, as ICU has it).
template <typename F>
void forEachCluster(std::string_view text, F&& f) {
  if (isAscii(text)) {
    for (size_t i = 0; i < text.size(); ++i) {
      const size_t n = (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ? 2 : 1;
      f(text.substr(i, n));
      i += n - 1;
    }
    return;
  }
  const std::vector<size_t> bounds = foundation::graphemeBoundaries(text);
  for (size_t i = 0; i + 1 < bounds.size(); ++i) f(text.substr(bounds[i], bounds[i + 1] - bounds[i]));
}

// The byte length of the longest leading run of clusters whose width from `start` is at most `maxWidth`,
// but always at least one cluster (0 only for the empty text). `width` receives the run's width.
size_t fittingPrefix(std::string_view text, int start, int maxWidth, int* width = nullptr);

// Removes SGR sequences (ESC "[" digits and semicolons "m").
std::string stripSgr(std::string_view text);
// Removes every CSI escape sequence (ESC "[" parameters, intermediates, final byte).
std::string stripEscapeSequences(std::string_view text);

}  // namespace direra::vexa
