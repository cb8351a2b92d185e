#include "lib/logging/handler/layout/text_width.h"

#include <unicode/brkiter.h>
#include <unicode/utext.h>

#include <memory>

#include "platform/foundation/utf16.h"

namespace direra::vexa {

namespace {

// Creating a break iterator loads rule data, so each thread keeps one; a walk started inside another walk on the
// same thread gets a clone of it.
struct ThreadBreaker {
  std::unique_ptr<icu::BreakIterator> breaker;
  bool busy = false;
};

ThreadBreaker& threadBreaker() {
  thread_local ThreadBreaker state = [] {
    ThreadBreaker made;
    UErrorCode status = U_ZERO_ERROR;
    made.breaker.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.breaker.reset();
    return made;
  }();
  return state;
}

bool wideCodeUnit(char32_t c) {
  return (c >= 0x1100 && c <= 0x115F) || c == 0x2329 || c == 0x232A ||
         (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3) ||
         (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE10 && c <= 0xFE19) || (c >= 0xFE30 && c <= 0xFE6F) ||
         (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6);
}

}  // namespace

struct ClusterWalk::State {
  std::string_view text;
  icu::BreakIterator* breaker = nullptr;
  std::unique_ptr<icu::BreakIterator> clone;
  bool ownsThreadBreaker = false;
  UText utext = UTEXT_INITIALIZER;
  size_t fallbackAt = 0;  // code-point walk when ICU has no data
};

ClusterWalk::ClusterWalk(std::string_view text) : _state(new State) {
  _state->text = text;
  ThreadBreaker& thread = threadBreaker();
  if (!thread.breaker) return;
  if (!thread.busy) {
    thread.busy = true;
    _state->ownsThreadBreaker = true;
    _state->breaker = thread.breaker.get();
  } else {
    _state->clone.reset(thread.breaker->clone());
    _state->breaker = _state->clone.get();
  }
  UErrorCode status = U_ZERO_ERROR;
  utext_openUTF8(&_state->utext, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_SUCCESS(status)) _state->breaker->setText(&_state->utext, status);
  if (U_FAILURE(status)) {
    if (_state->ownsThreadBreaker) thread.busy = false;
    _state->ownsThreadBreaker = false;
    _state->breaker = nullptr;
  }
}

ClusterWalk::~ClusterWalk() {
  if (_state->breaker) {
    // The iterator keeps a pointer to the UText; detach it before the text goes away.
    _state->breaker->setText(icu::UnicodeString());
    utext_close(&_state->utext);
  }
  if (_state->ownsThreadBreaker) threadBreaker().busy = false;
  delete _state;
}

size_t ClusterWalk::next() {
  if (!_state->breaker) {
    if (_state->fallbackAt >= _state->text.size()) return 0;
    _state->fallbackAt += foundation::decodeUtf8At(_state->text, _state->fallbackAt).length;
    return _state->fallbackAt;
  }
  int32_t boundary = _state->breaker->next();
  if (boundary == icu::BreakIterator::DONE) return 0;
  return static_cast<size_t>(boundary);
}

bool ClusterWalk::asciiWithoutCr(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\r') return false;
  }
  return true;
}

bool isWideCluster(std::string_view cluster) {
  if (cluster.empty()) return false;
  if (static_cast<unsigned char>(cluster[0]) < 0x80) return cluster.size() > 1;
  foundation::DecodedCodePoint first = foundation::decodeUtf8At(cluster, 0);
  if (first.length < cluster.size()) return true;  // several code points: two or more UTF-16 units
  if (first.codePoint > 0xFFFF) return true;       // a surrogate pair
  return wideCodeUnit(first.codePoint);
}

int clusterAdvance(std::string_view cluster, int column) {
  if (cluster == "\t") return 8 - ((column % 8) + 8) % 8;
  return isWideCluster(cluster) ? 2 : 1;
}

bool isPrintableAscii(std::string_view text) {
  for (char c : text) {
    if (c < 32 || c > 126) return false;
  }
  return true;
}

int textWidth(std::string_view text, int startX) {
  if (isPrintableAscii(text)) return static_cast<int>(text.size());
  int column = startX;
  ClusterWalk::each(text, [&](std::string_view cluster) {
    column += clusterAdvance(cluster, column);
    return true;
  });
  return column - startX;
}

size_t fittingPrefix(std::string_view text, int maxWidth, int startX, bool atLeastOne) {
  size_t taken = 0;
  int used = 0;
  ClusterWalk::each(text, [&](std::string_view cluster) {
    int advance = clusterAdvance(cluster, startX + used);
    if (used + advance > maxWidth && !(atLeastOne && taken == 0)) return false;
    used += advance;
    taken += cluster.size();
    return true;
  });
  return taken;
}

std::string expandTabs(std::string_view text, int startX, int* endX) {
  std::string out;
  out.reserve(text.size());
  int column = startX;
  ClusterWalk::each(text, [&](std::string_view cluster) {
    int advance = clusterAdvance(cluster, column);
    if (cluster == "\t") {
      out.append(static_cast<size_t>(advance), ' ');
    } else {
      out.append(cluster);
    }
    column += advance;
    return true;
  });
  if (endX) *endX = column;
  return out;
}

std::string_view trimTrailingSpaces(std::string_view text) {
  size_t end = text.size();
  while (end > 0 && text[end - 1] == ' ') --end;
  return text.substr(0, end);
}

}  // namespace direra::vexa
