// GoogleTest matchers over finders: EXPECT_THAT(find::text("Save"), findsOne()). A failure names the finder,
// how many it found, and the texts and semantics identifiers on screen. For test executables only: the toolkit
// itself does not link GoogleTest.
#pragma once

#include <gmock/gmock.h>

#include <cstddef>
#include <limits>
#include <ostream>
#include <string>

#include "platform/ui/testing/finders.h"

namespace ui::testing {

class FinderCountMatcher {
 public:
  using is_gtest_matcher = void;
  // `count` completes "finds ..." ("exactly one element").
  FinderCountMatcher(size_t min, size_t max, std::string count) : _min(min), _max(max), _count(std::move(count)) {}

  bool MatchAndExplain(const Finder& finder, std::ostream* os) const {
    size_t found = finder.count();
    bool matches = found >= _min && found <= _max;
    if (os) {
      *os << "found " << found;
      if (!matches) *os << "; " << describeScreen();
    }
    return matches;
  }
  void DescribeTo(std::ostream* os) const { *os << "finds " << _count; }
  void DescribeNegationTo(std::ostream* os) const { *os << "does not find " << _count; }

 private:
  size_t _min, _max;
  std::string _count;
};

inline FinderCountMatcher findsOne() { return {1, 1, "exactly one element"}; }
inline FinderCountMatcher findsNothing() { return {0, 0, "no element"}; }
inline FinderCountMatcher findsN(size_t n) { return {n, n, "exactly " + std::to_string(n) + " elements"}; }
inline FinderCountMatcher findsAtLeast(size_t n) {
  return {n, std::numeric_limits<size_t>::max(), "at least " + std::to_string(n) + " elements"};
}

}  // namespace ui::testing
