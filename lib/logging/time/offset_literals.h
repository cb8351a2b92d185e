// Texts of a UTC offset ("+05:30", "+0530", "Z") for timestamps, log file names and date texts.
// The zone overloads take any zone type that answers its current offset through `offset()`.
#pragma once

#include <concepts>
#include <string>

#include "platform/runtime/duration.h"

namespace direra {

// Sign ("-" only when negative), absolute whole hours padded to 2, ":", absolute minutes within the hour padded to 2.
std::string formatOffset(rt::Duration offset);
// "Z" when the offset is zero whole minutes, else formatOffset.
std::string iso8601OffsetText(rt::Duration offset);
// formatOffset without the colon: "+0530".
std::string rfc2822OffsetText(rt::Duration offset);

template <class Zone>
concept HasCurrentOffset = requires(const Zone& zone) {
  { zone.offset() } -> std::convertible_to<rt::Duration>;
};

template <HasCurrentOffset Zone>
std::string offsetLiteral(const Zone& zone) {
  return formatOffset(zone.offset());
}

template <HasCurrentOffset Zone>
std::string iso8601OffsetLiteral(const Zone& zone) {
  return iso8601OffsetText(zone.offset());
}

template <HasCurrentOffset Zone>
std::string rfc2822OffsetLiteral(const Zone& zone) {
  return rfc2822OffsetText(zone.offset());
}

}  // namespace direra
