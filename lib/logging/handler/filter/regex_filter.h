// Passes entries whose message holds a match of a regular expression anywhere (or, with `invert`, those that
// hold none). The expression is compiled once, at construction, as an 8-bit PCRE2 pattern.
#pragma once

#include <memory>
#include <string>

#include "lib/logging/handler/filter/log_filter.h"

namespace direra::vexa {

struct RegexOptions {
  bool caseSensitive = true;
  bool multiLine = false;
  bool unicode = false;
  bool dotAll = false;

  bool operator==(const RegexOptions&) const = default;
};

class RegexFilter final : public LogFilter {
 public:
  // Backtracking beyond this many steps gives up, and the entry counts as not matching.
  static constexpr uint32_t kMatchLimit = 1'000'000;

  // Throws std::invalid_argument with the compiler's message and offset when the pattern does not compile.
  explicit RegexFilter(std::string pattern, RegexOptions options = {}, bool invert = false);
  ~RegexFilter() override;

  const std::string& pattern() const { return _pattern; }
  // The options as the compiled pattern reports them.
  RegexOptions options() const;
  bool invert() const { return _invert; }

  bool matches(std::string_view text) const;
  bool shouldLog(const LogEntry& entry) const override { return matches(entry.message) != _invert; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;
  std::string_view typeName() const override { return "RegexFilter"; }

 private:
  struct Compiled;
  std::string _pattern;
  bool _invert;
  std::unique_ptr<Compiled> _compiled;
};

}  // namespace direra::vexa
