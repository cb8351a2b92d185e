// Small collection helpers the features share.
#pragma once

#include <algorithm>
#include <optional>
#include <unordered_set>
#include <set>

namespace direra {

// Same number of members and every member of `a` in `b`; order ignored.
template <class Set>
bool setEquals(const Set& a, const Set& b) {
  if (&a == &b) return true;
  if (a.size() != b.size()) return false;
  return std::all_of(a.begin(), a.end(), [&b](const auto& member) { return b.find(member) != b.end(); });
}

// The first element passing `test`, or none.
template <class Range, class Test>
auto firstWhereOrNull(const Range& range, Test test) -> std::optional<std::decay_t<decltype(*std::begin(range))>> {
  for (const auto& element : range) {
    if (test(element)) return element;
  }
  return std::nullopt;
}

}  // namespace direra
