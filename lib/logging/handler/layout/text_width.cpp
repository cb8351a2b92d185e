#include "lib/logging/handler/layout/text_width.h"

#include <algorithm>

#include "platform/foundation/utf16.h"

namespace direra::vexa {
namespace {
bool isWideUnit(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A ||
         (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE6F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

// The length of a CSI sequence starting at `i` (ESC "[" [0-?]* [ -/]* [@-~]), or 0 when none starts there.
size_t csiLength(std::string_view text, size_t i) {
  if (i + 1 >= text.size() || text[i] != '\x1b' || text[i + 1] != '[') return 0;
  size_t j = i + 2;
  while (j < text.size() && text[j] >= 0x30 && text[j] <= 0x3F) ++j;
  while (j < text.size() && text[j] >= 0x20 && text[j] <= 0x2F) ++j;
  if (j < text.size() && text[j] >= 0x40 && text[j] <= 0x7E) return j + 1 - i;
  return 0;
}

size_t sgrLength(std::string_view text, size_t i) {
  if (i + 1 >= text.size() || text[i] != '\x1b' || text[i + 1] != '[') return 0;
  size_t j = i + 2;
  while (j < text.size() && ((text[j] >= '0' && text[j] <= '9') || text[j] == ';')) ++j;
  if (j < text.size() && text[j] == 'm') return j + 1 - i;
  return 0;
}

template <typename Length>
std::string strip(std::string_view text, Length length) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    if (size_t n = length(text, i)) {
      i += n;
    } else {
      out += text[i++];
    }
  }
  return out;
}
}  // namespace

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

bool isWide(std::string_view cluster) {
  if (cluster.empty()) return false;
  const auto decoded = foundation::decodeUtf8At(cluster, 0);
  if (decoded.length < cluster.size() || decoded.codePoint > 0xFFFF) return true;
  return isWideUnit(decoded.codePoint);
}

int clusterWidth(std::string_view cluster, int column) {
  if (cluster == "\t") return 8 - (column % 8 + 8) % 8;
  return isWide(cluster) ? 2 : 1;
}

int visualLength(std::string_view text, int start) {
  int column = start;
  bool printable = true;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u == '\t') {
      column += 8 - (column % 8 + 8) % 8;
    } else if (u >= 0x20 && u < 0x7F) {
      ++column;
    } else {
      printable = false;
      break;
    }
  }
  if (printable) return column - start;
  column = start;
  forEachCluster(text, [&column](std::string_view cluster) { column += clusterWidth(cluster, column); });
  return column - start;
}

int visibleLength(std::string_view text) {
  const std::string stripped = stripEscapeSequences(text);
  std::string_view rest = stripped;
  int widest = 0;
  while (true) {
    const size_t nl = rest.find('\n');
    std::string_view line = rest.substr(0, nl);
    if (nl != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    widest = std::max(widest, visualLength(line));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return widest;
}

size_t fittingPrefix(std::string_view text, int start, int maxWidth, int* width) {
  size_t bytes = 0;
  int column = start;
  bool done = false;
  forEachCluster(text, [&](std::string_view cluster) {
    if (done) return;
    const int w = clusterWidth(cluster, column);
    if (bytes > 0 && column - start + w > maxWidth) {
      done = true;
      return;
    }
    bytes += cluster.size();
    column += w;
  });
  if (width) *width = column - start;
  return bytes;
}

std::string stripSgr(std::string_view text) { return strip(text, sgrLength); }
std::string stripEscapeSequences(std::string_view text) { return strip(text, csiLength); }

}  // namespace direra::vexa
