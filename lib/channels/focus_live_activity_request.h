// What the focus mode sends the host to start its live activity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "lib/channels/host_api_channel.h"

namespace direra {

struct FocusLiveActivityRequest {
  int64_t startMs = 0;
  int64_t endMs = 0;
  std::string status;
  std::string finishedPhrase;  // the session's bird activity, e.g. "finished focusing!"

  // Wire order: start, end, status, finished phrase; codec tag 129 of the focus-mode channel.
  EncodableList toList() const;
  EncodableValue encode() const;
  static FocusLiveActivityRequest decode(const EncodableValue& value);
  bool operator==(const FocusLiveActivityRequest&) const = default;
  size_t hash() const;
};

}  // namespace direra

template <>
struct std::hash<direra::FocusLiveActivityRequest> {
  size_t operator()(const direra::FocusLiveActivityRequest& r) const { return r.hash(); }
};
