// Enumerations on the typed host channels: a codec tag followed by the member's index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "lib/channels/host_api_channel.h"

namespace direra {

template <class E>
EncodableValue encodeHostEnum(E value, uint8_t tag) {
  return CustomValue(tag, EncodableValue(static_cast<int64_t>(value)));
}

// None for the tag followed by null; an index outside the `count` members, or another value, is an
// "invalid-reply" PlatformException.
template <class E>
std::optional<E> decodeHostEnum(const EncodableValue& v, uint8_t tag, size_t count, const char* what) {
  auto c = v.getIf<CustomValue>();
  if (!c || c->tag != tag) throw PlatformException("invalid-reply", std::string("The host sent a ") + what + " of another type");
  if (c->payload().isNull()) return std::nullopt;
  auto index = replyInt(c->payload(), what);
  if (index < 0 || static_cast<size_t>(index) >= count) {
    throw PlatformException("invalid-reply", std::string("The host sent an unknown ") + what);
  }
  return static_cast<E>(index);
}

}  // namespace direra
