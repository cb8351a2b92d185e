#include "lib/channels/mood_log_widget_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

namespace tag = host_tag;

EncodableValue MoodLogWidgetEmotion::encode() const {
  return CustomValue(tag::kMoodLogWidgetEmotion, EncodableList{value, name});
}

MoodLogWidgetEmotion MoodLogWidgetEmotion::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, tag::kMoodLogWidgetEmotion, 2, "mood-log emotion");
  return {replyInt(f[0], "emotion value"), replyString(f[1], "emotion name")};
}

EncodableValue MoodLogWidgetDisplayData::encode() const {
  EncodableList list;
  for (auto& e : emotions) list.push_back(e.encode());
  return CustomValue(tag::kMoodLogWidgetDisplayData,
                     EncodableList{birdPetName,
                                   lastMoodCheckAtMillis ? EncodableValue(*lastMoodCheckAtMillis) : EncodableValue(),
                                   std::move(list), syncedAtDateString});
}

MoodLogWidgetDisplayData MoodLogWidgetDisplayData::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, tag::kMoodLogWidgetDisplayData, 4, "mood-log display data");
  MoodLogWidgetDisplayData d;
  d.birdPetName = replyString(f[0], "bird name");
  d.lastMoodCheckAtMillis = replyOptionalInt(f[1], "last mood check");
  for (auto& e : replyList(f[2], "emotion list")) d.emotions.push_back(MoodLogWidgetEmotion::decode(e));
  d.syncedAtDateString = replyString(f[3], "sync date");
  return d;
}

EncodableValue MoodLogWidgetPendingLog::encode() const {
  return CustomValue(tag::kMoodLogWidgetPendingLog, EncodableList{uuid, value, loggedAtMillis, commitAfterMillis});
}

MoodLogWidgetPendingLog MoodLogWidgetPendingLog::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, tag::kMoodLogWidgetPendingLog, 4, "pending mood log");
  return {replyString(f[0], "log uuid"), replyInt(f[1], "mood value"), replyInt(f[2], "log time"),
          replyInt(f[3], "commit time")};
}

EncodableValue MoodLogWidgetUndoEvent::encode() const {
  return CustomValue(tag::kMoodLogWidgetUndoEvent,
                     EncodableList{uuid, timestampMs, moodValue ? EncodableValue(*moodValue) : EncodableValue()});
}

MoodLogWidgetUndoEvent MoodLogWidgetUndoEvent::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, tag::kMoodLogWidgetUndoEvent, 2, "mood-log undo event");
  return {replyString(f[0], "undo uuid"), replyInt(f[1], "undo time"),
          f.size() > 2 ? replyOptionalInt(f[2], "undone mood value") : std::nullopt};
}

MoodLogWidgetApi::MoodLogWidgetApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kMoodLogWidget, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> MoodLogWidgetApi::boolCall(const char* method, std::optional<EncodableList> args) {
  return _channel.callNonNull(method, std::move(args)).then([](const EncodableValue& v) { return replyBool(v, "result"); });
}

rt::Future<bool> MoodLogWidgetApi::updateDisplayData(MoodLogWidgetDisplayData data) {
  return boolCall("updateDisplayData", EncodableList{data.encode()});
}

rt::Future<std::vector<MoodLogWidgetPendingLog>> MoodLogWidgetApi::getPendingLogs() {
  return _channel.callNonNull("getPendingLogs").then([](const EncodableValue& v) {
    std::vector<MoodLogWidgetPendingLog> out;
    for (auto& e : replyList(v, "pending log list")) out.push_back(MoodLogWidgetPendingLog::decode(e));
    return out;
  });
}

rt::Future<bool> MoodLogWidgetApi::acknowledgePendingLogs(std::vector<std::string> uuids) {
  return boolCall("acknowledgePendingLogs", EncodableList{EncodableValue(stringList(uuids))});
}

rt::Future<std::vector<MoodLogWidgetUndoEvent>> MoodLogWidgetApi::getPendingUndoEvents() {
  return _channel.callNonNull("getPendingUndoEvents").then([](const EncodableValue& v) {
    std::vector<MoodLogWidgetUndoEvent> out;
    for (auto& e : replyList(v, "undo event list")) out.push_back(MoodLogWidgetUndoEvent::decode(e));
    return out;
  });
}

rt::Future<bool> MoodLogWidgetApi::acknowledgeUndoEvents(std::vector<std::string> uuids) {
  return boolCall("acknowledgeUndoEvents", EncodableList{EncodableValue(stringList(uuids))});
}

rt::Future<bool> MoodLogWidgetApi::clearPendingLogsForDebug() { return boolCall("clearPendingLogsForDebug"); }

}  // namespace direra
