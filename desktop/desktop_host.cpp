#include "desktop/desktop_host.h"

#include <sys/resource.h>

#include <algorithm>
#include <map>
#include <set>

#include "lib/channels/host_api_types.h"
#include "lib/logging/log.h"
#include "platform/ui/svg/svg_warnings.h"
#include "platform/ui/services/asset_bundle.h"

namespace host {
namespace {

namespace api = direra::host_api;
namespace tag = direra::host_tag;

EncodableValue custom(uint8_t tag, EncodableValue value) { return EncodableValue(CustomValue(tag, std::move(value))); }

const EncodableList& customFields(const EncodableValue& v, uint8_t tag, size_t minFields) {
  auto c = v.getIf<CustomValue>();
  auto fields = c && c->tag == tag ? c->payload().getIf<EncodableList>() : nullptr;
  if (!fields || fields->size() < minFields) {
    throw HostApiError("invalid-arguments", "Expected a record of type " + std::to_string(tag));
  }
  return *fields;
}

}  // namespace

DesktopHost::DesktopHost(std::shared_ptr<BinaryMessenger> messenger, DesktopHostOptions options)
    : _messenger(std::move(messenger)), _options(std::move(options)) {
  registerWidgetApis();
  registerStorageAndDeviceApis();
  registerFocusAndBlockingApis();
  registerQueueApis();
  registerNotificationApis();
}

DesktopHost::~DesktopHost() = default;

void DesktopHost::registerWidgetApis() {
  auto& widgets = _apis.emplace_back(_messenger, api::kWidgetCenter);
  for (const char* method : {"hasHomeWidgetEnabled", "hasStreakWidgetEnabled", "hasGoalWidgetEnabled",
                             "hasGuidedExperienceWidgetEnabled", "isWidgetPinningSupported"}) {
    widgets.method(method, [](const EncodableList&) { return EncodableValue(false); });
  }
  widgets.method("getNativeWidgetInstallStates", [](const EncodableList&) {
    return custom(tag::kNativeWidgetInstallStates,
                  EncodableList{false, false, false, EncodableValue(), false});
  });
  widgets.voidMethod("setGoalWidgetEnabled",
                     [this](const EncodableList& args) { _record.goalWidgetEnabled = boolArgument(args, 0); });
  widgets.method("requestPinWidget", [this](const EncodableList& args) {
    _record.pinRequests.push_back(stringArgument(args, 0));
    return EncodableValue(false);
  });
  widgets.voidMethod("reloadTimelines",
                     [this](const EncodableList& args) { _record.widgetReloads.push_back(stringArgument(args, 0)); });
  widgets.voidMethod("reloadAllTimelines", [this](const EncodableList&) { _record.widgetReloads.push_back("*"); });

  auto render = [](const std::function<std::optional<Bytes>(const std::string&)>& renderer) {
    return [renderer](const EncodableList& args) {
      auto json = stringArgument(args, 0);
      if (!renderer) return EncodableValue();
      auto png = renderer(json);
      return png ? EncodableValue(std::move(*png)) : EncodableValue();
    };
  };
  _apis.emplace_back(_messenger, api::kPetWidgetRender).method("renderEntryPng", render(_options.renderPetWidgetEntry));
  _apis.emplace_back(_messenger, api::kStreakWidgetRender)
      .method("renderEntryPng", render(_options.renderStreakWidgetEntry));

  auto& moodLog = _apis.emplace_back(_messenger, api::kMoodLogWidget);
  moodLog.method("updateDisplayData", [this](const EncodableList& args) {
    customFields(argumentAt(args, 0), tag::kMoodLogWidgetDisplayData, 4);
    _record.moodLogDisplayData = argumentAt(args, 0);
    return EncodableValue(true);
  });
  moodLog.method("getPendingLogs", [this](const EncodableList&) {
    EncodableList out;
    for (auto& l : _pendingLogs) {
      out.push_back(custom(tag::kMoodLogWidgetPendingLog,
                           EncodableList{l.uuid, l.value, l.loggedAtMillis, l.commitAfterMillis}));
    }
    return EncodableValue(std::move(out));
  });
  moodLog.method("acknowledgePendingLogs", [this](const EncodableList& args) {
    auto ids = stringListArgument(args, 0);
    std::set<std::string> acknowledged(ids.begin(), ids.end());
    std::erase_if(_pendingLogs, [&](const MoodLogPendingLog& l) { return acknowledged.count(l.uuid) > 0; });
    return EncodableValue(true);
  });
  moodLog.method("getPendingUndoEvents", [this](const EncodableList&) {
    EncodableList out;
    for (auto& e : _undoEvents) {
      out.push_back(custom(tag::kMoodLogWidgetUndoEvent,
                           EncodableList{e.uuid, e.timestampMs, e.moodValue ? EncodableValue(*e.moodValue) : EncodableValue()}));
    }
    return EncodableValue(std::move(out));
  });
  moodLog.method("acknowledgeUndoEvents", [this](const EncodableList& args) {
    auto ids = stringListArgument(args, 0);
    std::set<std::string> acknowledged(ids.begin(), ids.end());
    std::erase_if(_undoEvents, [&](const MoodLogUndoEvent& e) { return acknowledged.count(e.uuid) > 0; });
    return EncodableValue(true);
  });
  moodLog.method("clearPendingLogsForDebug", [this](const EncodableList&) {
    _pendingLogs.clear();
    return EncodableValue(true);
  });
}

void DesktopHost::registerStorageAndDeviceApis() {
  auto& storage = _apis.emplace_back(_messenger, api::kAppSharedStorage);
  storage.method("getAppGroupPath", [this](const EncodableList&) {
    if (_options.appGroupPath.empty()) {
      throw HostApiError("unavailable", "This host has no app-group container");
    }
    std::error_code ec;
    std::filesystem::create_directories(_options.appGroupPath, ec);
    if (ec) throw HostApiError("unavailable", "The app-group container cannot be created: " + ec.message());
    return EncodableValue(_options.appGroupPath.string());
  });
  storage.method("drainMissingBirdFaceImageLog", [this](const EncodableList&) {
    EncodableList out;
    for (auto& e : _missingBirdFaces) {
      out.push_back(custom(tag::kMissingBirdFaceImageLogEntry,
                           EncodableList{e.accountId, e.birdFaceExpression, e.timestampMs}));
    }
    _missingBirdFaces.clear();
    return EncodableValue(std::move(out));
  });

  _apis.emplace_back(_messenger, api::kDeviceScreen).method("getDeviceShortestSide", [this](const EncodableList&) {
    return EncodableValue(_options.shortestSide);
  });
  _apis.emplace_back(_messenger, api::kThermal).method("getThermalState", [](const EncodableList&) {
    return custom(tag::kDeviceThermalState, EncodableValue(int64_t{0}));  // nominal
  });
  auto& icon = _apis.emplace_back(_messenger, api::kAppIcon);
  icon.method("getIcon", [this](const EncodableList&) {
    return _record.appIcon ? EncodableValue(*_record.appIcon) : EncodableValue();
  });
  icon.voidMethod("setIcon", [this](const EncodableList& args) {
    const auto& name = argumentAt(args, 0);
    _record.appIcon = name.isNull() ? std::nullopt : std::optional<std::string>(stringArgument(args, 0));
  });

  _apis.emplace_back(_messenger, api::kOpenFiles).method("getOpenFilesSnapshot", [](const EncodableList&) {
    auto snapshot = readOpenFilesSnapshot();
    if (!snapshot) throw HostApiError("unavailable", "The open files cannot be listed");
    EncodableMap byKind;
    for (auto& [kind, count] : snapshot->byKind) byKind[EncodableValue(kind)] = EncodableValue(count);
    EncodableMap out;
    out[EncodableValue("limit")] = EncodableValue(snapshot->limit);
    out[EncodableValue("ceiling")] = EncodableValue(snapshot->ceiling);
    out[EncodableValue("by_kind")] = EncodableValue(std::move(byKind));
    out[EncodableValue("app_state")] = EncodableValue("active");
    return EncodableValue(std::move(out));
  });

  // No video decoder on the desktop: nothing is written, and the caller goes without a poster frame.
  _apis.emplace_back(_messenger, api::kVideoFrame).method("writeFirstFrame", [](const EncodableList& args) {
    stringArgument(args, 0);
    stringArgument(args, 1);
    intArgument(args, 2);
    return EncodableValue(false);
  });

  auto& health = _apis.emplace_back(_messenger, api::kIOSHealthKit);
  health.method("isHealthDataAvailable", [](const EncodableList&) { return EncodableValue(false); });
  health.method("getRequestStatusForAuthorization", [](const EncodableList&) -> EncodableValue {
    throw HostApiError("healthkit-error", "Health data is not available on this device");
  });
}

void DesktopHost::registerFocusAndBlockingApis() {
  auto& blocking = _apis.emplace_back(_messenger, api::kAppBlocking);
  auto unavailable = [](const EncodableList&) { return custom(tag::kAppBlockingAvailability, EncodableValue(int64_t{0})); };
  auto no = [](const EncodableList&) { return EncodableValue(false); };
  auto zero = [](const EncodableList&) { return EncodableValue(int64_t{0}); };
  auto nothing = [](const EncodableList&) {};
  blocking.method("getBlockingAvailability", unavailable);
  blocking.method("requestBlockingAuthorization", unavailable);
  blocking.method("startBlocking", [](const EncodableList&) -> EncodableValue {
    throw HostApiError("unauthorized", "Screen Time is not available on this device");
  });
  blocking.voidMethod("stopBlocking", nothing);
  blocking.method("getBlockedTodayTotal", zero);
  blocking.method("revokeBlockingAuthorization", no);
  blocking.method("getApplicationSelectionCount", zero);
  blocking.method("presentAppPicker", no);
  blocking.method("setSleepModeSchedule", no);
  blocking.voidMethod("clearSleepModeSchedule", nothing);
  blocking.method("pauseSleepMode", no);
  blocking.voidMethod("resumeSleepMode", nothing);
  blocking.method("presentCategoryExpansionTest", [](const EncodableList&) { return EncodableValue(); });

  auto& focus = _apis.emplace_back(_messenger, api::kFocusMode);
  focus.voidMethod("startLiveActivity", [this](const EncodableList& args) {
    _record.liveActivity = customFields(argumentAt(args, 0), tag::kFocusLiveActivityRequest, 4);
  });
  focus.voidMethod("stopLiveActivity", [this](const EncodableList& args) {
    _record.stoppedLiveActivities.push_back(boolArgument(args, 0));
    _record.liveActivity.reset();
  });
  focus.voidMethod("dismissCompletedLiveActivities", nothing);
  focus.voidMethod("saveBirdName", [this](const EncodableList& args) { _record.focusBirdName = stringArgument(args, 0); });
  focus.method("previewFocusCompletionNotification", no);
}

void DesktopHost::registerQueueApis() {
  auto& analytics = _apis.emplace_back(_messenger, api::kPendingAnalyticsEvents);
  analytics.method("getPendingEvents", [this](const EncodableList&) {
    EncodableList out;
    for (auto& e : _analyticsEvents) {
      out.push_back(custom(tag::kPendingAnalyticsEvent, EncodableList{e.eventId, e.eventName, e.timestampMs, e.propertiesJson}));
    }
    return EncodableValue(std::move(out));
  });
  analytics.method("acknowledgeEvents", [this](const EncodableList& args) {
    auto ids = stringListArgument(args, 0);
    std::set<std::string> acknowledged(ids.begin(), ids.end());
    std::erase_if(_analyticsEvents, [&](const NativeAnalyticsEvent& e) { return acknowledged.count(e.eventId) > 0; });
    return EncodableValue(true);
  });

  _apis.emplace_back(_messenger, api::kExperimentAssignments)
      .method("replaceAssignments", [this](const EncodableList& args) {
        auto list = argumentAt(args, 0).getIf<EncodableList>();
        if (!list) throw HostApiError("invalid-arguments", "Argument 0 is not a list of assignments");
        std::vector<std::pair<std::string, std::string>> assignments;
        for (auto& a : *list) {
          auto& fields = customFields(a, tag::kExperimentAssignment, 2);
          auto key = fields[0].getIf<std::string>();
          auto variant = fields[1].getIf<std::string>();
          if (!key || !variant) throw HostApiError("invalid-arguments", "An assignment is not [key, variant]");
          assignments.emplace_back(*key, *variant);
        }
        _record.experimentAssignments = std::move(assignments);
        return EncodableValue(true);
      });
}

void DesktopHost::registerNotificationApis() {
  auto& communication = _apis.emplace_back(_messenger, api::kCommunicationLocalNotif);
  communication.method("schedule", [this](const EncodableList& args) {
    CommunicationNotification n;
    n.id = intArgument(args, 0);
    n.title = stringArgument(args, 1);
    n.body = stringArgument(args, 2);
    n.avatarPngPath = stringArgument(args, 3);
    n.deliveryMs = intArgument(args, 4);
    n.payloadJson = stringArgument(args, 5);
    if (!argumentAt(args, 6).isNull()) n.attachmentPngPath = stringArgument(args, 6);
    n.channelId = stringArgument(args, 7);
    n.channelName = stringArgument(args, 8);
    _record.communicationNotifications[n.id] = std::move(n);
    return EncodableValue(true);
  });
  communication.voidMethod("cancel",
                           [this](const EncodableList& args) { _record.communicationNotifications.erase(intArgument(args, 0)); });
  communication.voidMethod("cancelAll", [this](const EncodableList&) { _record.communicationNotifications.clear(); });
  // Every notification here is recorded whole, so none is ever malformed.
  communication.method("removeMalformedPendingNotifications", [](const EncodableList&) { return EncodableValue(false); });

  auto& badge = _apis.emplace_back(_messenger, api::kDailyAppBadge);
  badge.method("isAvailable", [](const EncodableList&) { return EncodableValue(false); });
  badge.voidMethod("configure", [this](const EncodableList& args) {
    _record.dailyAppBadge = DailyAppBadgeConfiguration{boolArgument(args, 0), intArgument(args, 1), intArgument(args, 2),
                                                       stringArgument(args, 3)};
  });

  auto& preview = _apis.emplace_back(_messenger, api::kNotifPreview);
  preview.method("showStyledNotifPreview", [this](const EncodableList& args) {
    auto threadKey = stringArgument(args, 0);
    stringArgument(args, 1);
    stringArgument(args, 2);
    stringArgument(args, 3);
    intArgument(args, 4);
    _record.notifPreviewThreadKeys.push_back(std::move(threadKey));
    return EncodableValue(false);  // no styled notifications on the desktop
  });
  preview.method("scheduleMissingNotificationIdRepro", [](const EncodableList&) { return EncodableValue(false); });

  auto& screenshots = _apis.emplace_back(_messenger, api::kScreenshotDetectionHost);
  screenshots.voidMethod("startDetection", [this](const EncodableList&) { _record.screenshotDetectionActive = true; });
  screenshots.voidMethod("stopDetection", [this](const EncodableList&) { _record.screenshotDetectionActive = false; });
}

void DesktopHost::logMissingBirdFace(MissingBirdFaceEntry entry) {
  _missingBirdFaces.push_back(std::move(entry));
  if (_missingBirdFaces.size() > kMissingBirdFaceLogLimit) {
    _missingBirdFaces.erase(_missingBirdFaces.begin(),
                            _missingBirdFaces.end() - static_cast<std::ptrdiff_t>(kMissingBirdFaceLogLimit));
  }
}

rt::Future<void> DesktopHost::notifyShortestSideChanged(double shortestSide) {
  _options.shortestSide = shortestSide;  // what getDeviceShortestSide answers from now on
  return callApp(api::kDeviceScreenEvents, "onDeviceShortestSideChanged", encodeMessage(EncodableList{shortestSide}));
}

rt::Future<void> DesktopHost::notifyScreenshotTaken() {
  return callApp(api::kScreenshotDetectionEvents, "onScreenshotTaken", std::nullopt);
}

rt::Future<void> DesktopHost::callApp(const std::string& apiName, const std::string& method,
                                      std::optional<Bytes> message) {
  auto channel = hostApiChannelName(apiName, method);
  return _messenger->send(channel, std::move(message)).then([channel](const std::optional<Bytes>& reply) {
    if (!reply) {
      throw HostApiError("channel-error", "Unable to establish connection on channel: \"" + channel + "\".");
    }
    auto decoded = decodeMessage(*reply);
    auto list = decoded.getIf<EncodableList>();
    if (list && list->size() > 1) {
      auto code = (*list)[0].getIf<std::string>();
      auto message = (*list)[1].getIf<std::string>();
      throw HostApiError(code ? *code : "error", message ? std::optional(*message) : std::nullopt,
                         list->size() > 2 ? (*list)[2] : EncodableValue());
    }
  });
}

std::optional<OpenFilesSnapshot> readOpenFilesSnapshot() {
  std::error_code ec;
  std::filesystem::directory_iterator it("/proc/self/fd", ec);
  if (ec) return std::nullopt;
  std::map<std::string, int64_t> counts;
  for (; it != std::filesystem::directory_iterator(); it.increment(ec)) {
    if (ec) return std::nullopt;
    auto target = std::filesystem::read_symlink(it->path(), ec);
    std::string t = ec ? std::string() : target.string();
    ec.clear();
    std::string kind = "other";
    if (t.rfind("socket:", 0) == 0) {
      kind = "socket";
    } else if (t.rfind("pipe:", 0) == 0) {
      kind = "pipe";
    } else if (t.rfind("/dev/", 0) == 0) {
      kind = "device";
    } else if (!t.empty() && t[0] == '/') {
      kind = "file";
    }
    ++counts[kind];
  }
  OpenFilesSnapshot snapshot;
  rlimit limit{};
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
    snapshot.limit = limit.rlim_cur == RLIM_INFINITY ? -1 : static_cast<int64_t>(limit.rlim_cur);
    snapshot.ceiling = limit.rlim_max == RLIM_INFINITY ? -1 : static_cast<int64_t>(limit.rlim_max);
  }
  snapshot.byKind.assign(counts.begin(), counts.end());
  return snapshot;
}

std::function<void(const std::string&)> installAssetIssueLogging() {
  // The Logger is safe from any thread, and an image decoded on a worker may report from there.
  return ui::setAssetIssueReporter([](const std::string& message) { direra::Logger::w(message, "Assets"); });
}

std::function<void(const std::string&)> installSvgWarningLogging() {
  return ui::svg::setSvgWarningReporter([](const std::string& message) { direra::Logger::w(message, "Svg"); });
}

}  // namespace host
