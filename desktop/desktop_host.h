// The desktop host app's answers to the app library's typed channels: what a desktop can do. Screen Time,
// HealthKit, widget pinning, video frames, the daily badge and styled notification previews are unavailable;
// widget reloads, live activities, experiment assignments, communication notifications and the screenshot
// watch are recorded; widget renders go to the renderer the desktop wires in; the mood-log widget and the
// native analytics queue are served from memory (the desktop has no widget extension to fill them).
#pragma once

#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/binary_messenger.h"
#include "platform/host/host_api_registrar.h"

namespace host {

struct DesktopHostOptions {
  // The app-group container shared with the extensions; empty: the host has none to give.
  std::filesystem::path appGroupPath;
  // The phone's answer, so that layout code sees the screen it was written for.
  double shortestSide = 375;
  // Renders one widget timeline entry (JSON text) to PNG bytes; none when it cannot.
  std::function<std::optional<Bytes>(const std::string& entryJson)> renderPetWidgetEntry;
  std::function<std::optional<Bytes>(const std::string& entryJson)> renderStreakWidgetEntry;
};

// A communication-style notification the app scheduled.
struct CommunicationNotification {
  int64_t id = 0;
  std::string title;
  std::string body;
  std::string avatarPngPath;
  int64_t deliveryMs = 0;
  std::string payloadJson;
  std::optional<std::string> attachmentPngPath;
  std::string channelId;
  std::string channelName;
};

struct DailyAppBadgeConfiguration {
  bool enabled = false;
  int64_t hour = 0;
  int64_t minute = 0;
  std::string petName;
};

// What the app library asked of the host, for tests and the debug screens.
struct DesktopHostRecord {
  std::vector<std::string> widgetReloads;  // widget kinds; "*" for all
  std::optional<bool> goalWidgetEnabled;
  std::vector<std::string> pinRequests;
  std::vector<std::pair<std::string, std::string>> experimentAssignments;
  std::optional<EncodableList> liveActivity;  // the last started request's fields, until stopped
  std::vector<bool> stoppedLiveActivities;    // whether each stopped session completed
  std::optional<std::string> focusBirdName;
  std::optional<std::string> appIcon;
  std::optional<EncodableValue> moodLogDisplayData;
  std::map<int64_t, CommunicationNotification> communicationNotifications;  // pending, by id
  std::optional<DailyAppBadgeConfiguration> dailyAppBadge;                  // the last configuration
  std::vector<std::string> notifPreviewThreadKeys;                          // previews asked for, in order
  bool screenshotDetectionActive = false;
};

// The mood-log widget's and the native analytics queue's contents, as the widget extension would leave them.
struct MoodLogPendingLog {
  std::string uuid;
  int64_t value;
  int64_t loggedAtMillis;
  int64_t commitAfterMillis;
};
struct MoodLogUndoEvent {
  std::string uuid;
  int64_t timestampMs;
  std::optional<int64_t> moodValue;
};
struct NativeAnalyticsEvent {
  std::string eventId;
  std::string eventName;
  int64_t timestampMs;
  std::string propertiesJson;
};
struct MissingBirdFaceEntry {
  std::string accountId;
  std::string birdFaceExpression;
  int64_t timestampMs;
};

class DesktopHost {
 public:
  // The log of missing bird faces keeps the newest entries only.
  static constexpr size_t kMissingBirdFaceLogLimit = 100;

  explicit DesktopHost(std::shared_ptr<BinaryMessenger> messenger, DesktopHostOptions options = {});
  ~DesktopHost();
  DesktopHost(const DesktopHost&) = delete;
  DesktopHost& operator=(const DesktopHost&) = delete;

  const DesktopHostRecord& record() const { return _record; }

  void addMoodLogPendingLog(MoodLogPendingLog log) { _pendingLogs.push_back(std::move(log)); }
  void addMoodLogUndoEvent(MoodLogUndoEvent event) { _undoEvents.push_back(std::move(event)); }
  void addNativeAnalyticsEvent(NativeAnalyticsEvent event) { _analyticsEvents.push_back(std::move(event)); }
  void logMissingBirdFace(MissingBirdFaceEntry entry);

  // Tells the app library that the shortest screen side changed (host-to-app call), and answers it from now on
  // when asked. The future completes when the app replied; it fails with the reply's error.
  rt::Future<void> notifyShortestSideChanged(double shortestSide);
  // Tells the app library that a screenshot was taken; the same completion as above.
  rt::Future<void> notifyScreenshotTaken();

 private:
  void registerWidgetApis();
  void registerStorageAndDeviceApis();
  void registerFocusAndBlockingApis();
  void registerQueueApis();
  void registerNotificationApis();
  rt::Future<void> callApp(const std::string& apiName, const std::string& method, std::optional<Bytes> message);

  std::shared_ptr<BinaryMessenger> _messenger;
  DesktopHostOptions _options;
  DesktopHostRecord _record;
  std::vector<MoodLogPendingLog> _pendingLogs;
  std::vector<MoodLogUndoEvent> _undoEvents;
  std::vector<NativeAnalyticsEvent> _analyticsEvents;
  std::vector<MissingBirdFaceEntry> _missingBirdFaces;
  std::deque<HostApiRegistrar> _apis;  // a deque: registering one more keeps the others in place
};

// The process's open files: the soft and hard limits and a count per kind ("file", "socket", "pipe",
// "device", "other"). None when /proc cannot be read.
struct OpenFilesSnapshot {
  int64_t limit = 0;
  int64_t ceiling = 0;
  std::vector<std::pair<std::string, int64_t>> byKind;
};
std::optional<OpenFilesSnapshot> readOpenFilesSnapshot();

// Sends the toolkit's asset issues (a missing or refused asset, reported once per key) to the app's Logger as
// warnings tagged "Assets". Returns the reporter it replaced.
std::function<void(const std::string&)> installAssetIssueLogging();
// The same for the warnings of vector images (skipped features, cut hostile input), tagged "Svg".
std::function<void(const std::string&)> installSvgWarningLogging();

}  // namespace host
