#include "lib/logging/handler/filter/regex_filter.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <functional>
#include <stdexcept>

namespace direra::vexa {

namespace {

// One match block per thread, with room for the whole match only: whether there is a match is all we ask.
pcre2_match_data* threadMatchData() {
  struct Holder {
    pcre2_match_data* data = pcre2_match_data_create(1, nullptr);
    ~Holder() { pcre2_match_data_free(data); }
  };
  thread_local Holder holder;
  return holder.data;
}

std::string compileMessage(int code, size_t offset) {
  PCRE2_UCHAR buffer[256];
  int length = pcre2_get_error_message(code, buffer, sizeof buffer);
  std::string message = length > 0 ? std::string(reinterpret_cast<const char*>(buffer), length) : "unknown error";
  return "Invalid regular expression: " + message + " at offset " + std::to_string(offset);
}

}  // namespace

struct RegexFilter::Compiled {
  pcre2_code* code = nullptr;
  pcre2_match_context* matchContext = nullptr;
  ~Compiled() {
    pcre2_match_context_free(matchContext);
    pcre2_code_free(code);
  }
};

RegexFilter::RegexFilter(std::string pattern, RegexOptions options, bool invert)
    : _pattern(std::move(pattern)), _invert(invert), _compiled(std::make_unique<Compiled>()) {
  uint32_t flags = 0;
  if (!options.caseSensitive) flags |= PCRE2_CASELESS;
  if (options.multiLine) flags |= PCRE2_MULTILINE;
  if (options.unicode) flags |= PCRE2_UTF | PCRE2_UCP;
  if (options.dotAll) flags |= PCRE2_DOTALL;
  int error = 0;
  PCRE2_SIZE offset = 0;
  _compiled->code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(_pattern.data()), _pattern.size(), flags, &error,
                                  &offset, nullptr);
  if (!_compiled->code) throw std::invalid_argument(compileMessage(error, offset));
  _compiled->matchContext = pcre2_match_context_create(nullptr);
  pcre2_set_match_limit(_compiled->matchContext, kMatchLimit);
}

RegexFilter::~RegexFilter() = default;

RegexOptions RegexFilter::options() const {
  uint32_t flags = 0;
  pcre2_pattern_info(_compiled->code, PCRE2_INFO_ARGOPTIONS, &flags);
  return {.caseSensitive = (flags & PCRE2_CASELESS) == 0,
          .multiLine = (flags & PCRE2_MULTILINE) != 0,
          .unicode = (flags & PCRE2_UTF) != 0,
          .dotAll = (flags & PCRE2_DOTALL) != 0};
}

bool RegexFilter::matches(std::string_view text) const {
  int result = pcre2_match(_compiled->code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), 0, 0,
                           threadMatchData(), _compiled->matchContext);
  // 0 means a match whose groups did not fit the one-pair block. Negative results (no match, the match limit,
  // a subject that is not valid UTF-8 in unicode mode) all count as no match.
  return result >= 0;
}

bool RegexFilter::equals(const LogConfigValue& other) const {
  auto* same = dynamic_cast<const RegexFilter*>(&other);
  return same && same->_pattern == _pattern && same->_invert == _invert && same->options() == options();
}

size_t RegexFilter::hash() const {
  RegexOptions o = options();
  size_t seed = std::hash<std::string>{}(_pattern);
  size_t bits = (o.caseSensitive ? 1 : 0) | (o.multiLine ? 2 : 0) | (o.unicode ? 4 : 0) | (o.dotAll ? 8 : 0) |
                (_invert ? 16 : 0);
  return seed ^ (bits * 0x9e3779b97f4a7c15ULL);
}

}  // namespace direra::vexa
