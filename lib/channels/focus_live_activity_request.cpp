#include "lib/channels/focus_live_activity_request.h"

#include <functional>

#include "lib/channels/host_api_types.h"

namespace direra {

EncodableList FocusLiveActivityRequest::toList() const { return EncodableList{startMs, endMs, status, finishedPhrase}; }

EncodableValue FocusLiveActivityRequest::encode() const { return CustomValue(host_tag::kFocusLiveActivityRequest, toList()); }

FocusLiveActivityRequest FocusLiveActivityRequest::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, host_tag::kFocusLiveActivityRequest, 4, "live activity request");
  return {replyInt(f[0], "start"), replyInt(f[1], "end"), replyString(f[2], "status"), replyString(f[3], "phrase")};
}

size_t FocusLiveActivityRequest::hash() const {
  size_t h = std::hash<int64_t>()(startMs);
  auto mix = [&h](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
  mix(std::hash<int64_t>()(endMs));
  mix(std::hash<std::string>()(status));
  mix(std::hash<std::string>()(finishedPhrase));
  return h;
}

}  // namespace direra
