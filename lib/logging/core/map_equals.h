// Equality of maps that ignores key order (ordered_json's own == does not): the document model compares
// metadata and map nodes with it.
#pragma once

#include <nlohmann/json.hpp>

namespace direra::vexa {

// True when both hold the same number of entries and every key of `a` is in `b` with an equal value. Nested
// objects compare the same way; anything that is not an object compares by JSON equality.
bool mapEquals(const nlohmann::ordered_json& a, const nlohmann::ordered_json& b);

}  // namespace direra::vexa

namespace direra::vexa {
// A hash that agrees with mapEquals: object entries are combined without regard to their order.
size_t mapHash(const nlohmann::ordered_json& value);
}  // namespace direra::vexa
