// The mood-log widget's native store, reached through the host: what the widget shows, the moods logged in
// it, and the logs the user took back.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/channels/host_api_channel.h"

namespace direra {

struct MoodLogWidgetEmotion {
  int64_t value = 0;
  std::string name;
  EncodableValue encode() const;
  static MoodLogWidgetEmotion decode(const EncodableValue& value);
  bool operator==(const MoodLogWidgetEmotion&) const = default;
};

struct MoodLogWidgetDisplayData {
  std::string birdPetName;
  std::optional<int64_t> lastMoodCheckAtMillis;
  std::vector<MoodLogWidgetEmotion> emotions;
  std::string syncedAtDateString;
  EncodableValue encode() const;
  static MoodLogWidgetDisplayData decode(const EncodableValue& value);
  bool operator==(const MoodLogWidgetDisplayData&) const = default;
};

struct MoodLogWidgetPendingLog {
  std::string uuid;
  int64_t value = 0;
  int64_t loggedAtMillis = 0;
  int64_t commitAfterMillis = 0;
  EncodableValue encode() const;
  static MoodLogWidgetPendingLog decode(const EncodableValue& value);
  bool operator==(const MoodLogWidgetPendingLog&) const = default;
};

struct MoodLogWidgetUndoEvent {
  std::string uuid;
  int64_t timestampMs = 0;
  std::optional<int64_t> moodValue;
  EncodableValue encode() const;
  static MoodLogWidgetUndoEvent decode(const EncodableValue& value);
  bool operator==(const MoodLogWidgetUndoEvent&) const = default;
};

class MoodLogWidgetApi {
 public:
  explicit MoodLogWidgetApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);

  rt::Future<bool> updateDisplayData(MoodLogWidgetDisplayData data);
  rt::Future<std::vector<MoodLogWidgetPendingLog>> getPendingLogs();
  rt::Future<bool> acknowledgePendingLogs(std::vector<std::string> uuids);
  rt::Future<std::vector<MoodLogWidgetUndoEvent>> getPendingUndoEvents();
  rt::Future<bool> acknowledgeUndoEvents(std::vector<std::string> uuids);
  rt::Future<bool> clearPendingLogsForDebug();

 private:
  rt::Future<bool> boolCall(const char* method, std::optional<EncodableList> args = std::nullopt);
  HostApiChannel _channel;
};

}  // namespace direra
