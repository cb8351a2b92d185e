// An item's place in a grouped list, which decides its rounded corners and separators.
#pragma once

#include <stdexcept>

namespace direra {

enum class ListPosition { first, middle, last, only };

// The place of item `index` among `count` items. Throws std::out_of_range for an index outside the list.
inline ListPosition listPositionOf(int index, int count) {
  if (index < 0 || index >= count) throw std::out_of_range("listPositionOf: index outside the list");
  if (count == 1) return ListPosition::only;
  if (index == 0) return ListPosition::first;
  return index == count - 1 ? ListPosition::last : ListPosition::middle;
}

}  // namespace direra
