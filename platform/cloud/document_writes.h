// How a write turns the stored fields into new ones: plain set, merge, and update by field paths, with the
// field transforms resolved against what is stored.
#pragma once

#include <cstdint>

#include "platform/cloud/document_values.h"

namespace cloud {

// Each throws CloudException("invalid-argument") for data the store cannot hold: not a map, an empty key,
// a transform inside an array, a delete outside update and merge, or an unknown transform.
Json applySet(const Json& data, int64_t nowMicros);
Json applyMerge(const Json& stored, const Json& data, int64_t nowMicros);
Json applyUpdate(const Json& stored, const Json& fields, int64_t nowMicros);

}  // namespace cloud
