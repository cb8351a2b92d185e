// The notification, device, focus, blocking, health and screenshot bindings against the fake host and the
// desktop host.
#include <gtest/gtest.h>

#include "desktop/desktop_host.h"
#include "lib/channels/app_blocking_api.h"
#include "lib/channels/app_icon_api.h"
#include "lib/channels/communication_local_notif_api.h"
#include "lib/channels/daily_app_badge_api.h"
#include "lib/channels/focus_mode_api.h"
#include "lib/channels/host_api_types.h"
#include "lib/channels/ios_health_kit_api.h"
#include "lib/channels/notif_preview_api.h"
#include "lib/channels/screenshot_detection_api.h"
#include "lib/channels/thermal_api.h"
#include "test/support/fake_async.h"
#include "test/support/fake_host.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

namespace api = host_api;
namespace tag = host_tag;

EncodableValue enumValue(uint8_t t, int64_t index) { return CustomValue(t, EncodableValue(index)); }

class HostApisTest : public ::testing::Test {
 protected:
  template <class T>
  PlatformException failure(const rt::Future<T>& f) {
    try {
      fa.run(f);
    } catch (const PlatformException& e) {
      return e;
    }
    ADD_FAILURE() << "no platform error";
    return PlatformException("none");
  }
  std::optional<EncodableValue> sent(const char* apiName, const char* method) { return host->lastMessage(apiName, method); }

  rt::testing::FakeAsync fa;
  test_support::LogCapture logs;
  testing::ScopedFakeHost host;
};

TEST_F(HostApisTest, CommunicationNotificationsSendTheirArgumentsInOrder) {
  CommunicationLocalNotifApi notifs;
  host->answer(api::kCommunicationLocalNotif, "schedule", true);
  EXPECT_TRUE(fa.run(notifs.schedule({234567890, "Kiwi", "Hi!", "/docs/face.png", 1700000000000, "{\"a\":1}",
                                      std::nullopt, "friends", "Friends"})));
  EXPECT_EQ(sent(api::kCommunicationLocalNotif, "schedule"),
            EncodableValue(EncodableList{int64_t{234567890}, "Kiwi", "Hi!", "/docs/face.png", int64_t{1700000000000},
                                         "{\"a\":1}", EncodableValue(), "friends", "Friends"}));

  host->answerEnvelope(api::kCommunicationLocalNotif, "cancel", EncodableList{});
  fa.run(notifs.cancel(42));
  EXPECT_EQ(sent(api::kCommunicationLocalNotif, "cancel"), EncodableValue(EncodableList{int64_t{42}}));

  // Boolean results may not be null; a void result may.
  host->answer(api::kCommunicationLocalNotif, "removeMalformedPendingNotifications", EncodableValue());
  EXPECT_EQ(failure(notifs.removeMalformedPendingNotifications()).code(), "null-error");
  host->answer(api::kCommunicationLocalNotif, "cancelAll", EncodableValue());
  fa.run(notifs.cancelAll());
  host->answerError(api::kCommunicationLocalNotif, "cancelAll", "denied", "No permission");
  EXPECT_EQ(failure(notifs.cancelAll()).code(), "denied");
}

TEST_F(HostApisTest, DailyBadgeAndNotificationPreviews) {
  DailyAppBadgeApi badge;
  EXPECT_EQ(failure(badge.isAvailable()).code(), "channel-error");
  host->answer(api::kDailyAppBadge, "isAvailable", false);
  EXPECT_FALSE(fa.run(badge.isAvailable()));
  host->answerEnvelope(api::kDailyAppBadge, "configure", EncodableList{});
  fa.run(badge.configure(true, 7, 30, "Kiwi"));
  EXPECT_EQ(sent(api::kDailyAppBadge, "configure"),
            EncodableValue(EncodableList{true, int64_t{7}, int64_t{30}, "Kiwi"}));

  NotifPreviewApi previews("debug");
  EXPECT_EQ(failure(previews.scheduleMissingNotificationIdRepro()).message(),
            "Unable to establish connection on channel: \"direra.host_api.NotifPreviewApi."
            "scheduleMissingNotificationIdRepro.debug\".");
  host->answerWith(api::kNotifPreview, "showStyledNotifPreview", [](const auto&) {
    return std::optional(host::encodeMessage(EncodableList{true}));
  });
  // The fake host answers on the unsuffixed channel only.
  EXPECT_EQ(failure(previews.showStyledNotifPreview("joined", "T", "B", "/a.png", 5)).code(), "channel-error");
  NotifPreviewApi plain;
  EXPECT_TRUE(fa.run(plain.showStyledNotifPreview("highlight-1", "T", "B", "/a.png", 8)));
  EXPECT_EQ(sent(api::kNotifPreview, "showStyledNotifPreview"),
            EncodableValue(EncodableList{"highlight-1", "T", "B", "/a.png", int64_t{8}}));
}

TEST_F(HostApisTest, ThermalStateIsTheMembersWireIndex) {
  struct Case {
    EncodableValue reply;
    std::optional<DeviceThermalState> state;
  };
  for (auto& c : std::vector<Case>{{enumValue(tag::kDeviceThermalState, 0), DeviceThermalState::nominal},
                                   {enumValue(tag::kDeviceThermalState, 3), DeviceThermalState::critical},
                                   {enumValue(tag::kDeviceThermalState, 10), DeviceThermalState::unknown}}) {
    host->answer(api::kThermal, "getThermalState", c.reply);
    EXPECT_EQ(fa.run(getDeviceThermalState()), c.state);
  }
  EXPECT_EQ(toString(DeviceThermalState::emergency), "emergency");
  // The binding raises every platform error; the helper turns them into none.
  for (auto reply : {enumValue(tag::kDeviceThermalState, 11), EncodableValue(int64_t{0}), EncodableValue()}) {
    host->answer(api::kThermal, "getThermalState", reply);
    EXPECT_THROW(fa.run(ThermalApi().getThermalState()), PlatformException);
    EXPECT_EQ(fa.run(getDeviceThermalState()), std::nullopt);
  }
  host->noReply(api::kThermal, "getThermalState");
  EXPECT_EQ(fa.run(getDeviceThermalState()), std::nullopt);
}

TEST_F(HostApisTest, AppIconNameMayBeNone) {
  AppIconApi icon;
  host->answer(api::kAppIcon, "getIcon", EncodableValue());
  EXPECT_EQ(fa.run(icon.getIcon()), std::nullopt);
  host->answer(api::kAppIcon, "getIcon", "aqua");
  EXPECT_EQ(fa.run(icon.getIcon()), "aqua");
  host->answerEnvelope(api::kAppIcon, "setIcon", EncodableList{});
  fa.run(icon.setIcon(std::nullopt));
  EXPECT_EQ(sent(api::kAppIcon, "setIcon"), EncodableValue(EncodableList{EncodableValue()}));
  host->answerError(api::kAppIcon, "setIcon", "bad-icon", "Unknown icon");
  auto e = failure(icon.setIcon("plaid"));
  EXPECT_EQ(e.code(), "bad-icon");
  EXPECT_EQ(e.message(), "Unknown icon");
}

TEST_F(HostApisTest, AppBlockingWrapperFallsBackOnPlatformErrors) {
  AppBlockingPlatform platform;
  // No host at all: every call completes with its fallback.
  EXPECT_EQ(fa.run(platform.getBlockingAvailability()), AppBlockingAvailability::unavailable);
  EXPECT_EQ(fa.run(platform.getBlockedTodayTotal()), 0);
  EXPECT_FALSE(fa.run(platform.presentNativeAppPicker()));
  EXPECT_EQ(fa.run(platform.presentCategoryExpansionTest()), std::nullopt);
  fa.run(platform.stopBlocking());
  fa.run(platform.resumeSleepMode());

  host->answer(api::kAppBlocking, "getBlockingAvailability", enumValue(tag::kAppBlockingAvailability, 2));
  EXPECT_EQ(fa.run(platform.getBlockingAvailability()), AppBlockingAvailability::authorized);
  host->answer(api::kAppBlocking, "getApplicationSelectionCount", EncodableValue());
  EXPECT_EQ(failure(AppBlockingApi().getApplicationSelectionCount()).code(), "null-error");
  EXPECT_EQ(fa.run(platform.nativeApplicationSelectionCount()), 0);
  host->answer(api::kAppBlocking, "presentCategoryExpansionTest", EncodableValue());
  EXPECT_EQ(fa.run(platform.presentCategoryExpansionTest()), std::nullopt);
  AppBlockingCategoryExpansionCounts counts{3, 1, 2};
  host->answer(api::kAppBlocking, "presentCategoryExpansionTest", counts.encode());
  EXPECT_EQ(fa.run(platform.presentCategoryExpansionTest()), counts);

  host->answer(api::kAppBlocking, "setSleepModeSchedule", true);
  EXPECT_TRUE(fa.run(platform.setSleepModeSchedule(22, 30, 7, 15)));
  EXPECT_EQ(sent(api::kAppBlocking, "setSleepModeSchedule"),
            EncodableValue(EncodableList{CustomValue(tag::kSleepModeSchedule, EncodableList{int64_t{1350}, int64_t{435}})}));

  host->answer(api::kAppBlocking, "pauseSleepMode", true);
  EXPECT_TRUE(fa.run(platform.pauseSleepMode(rt::DateTime::fromMicrosecondsSinceEpoch(1'500'999, true))));
  EXPECT_EQ(sent(api::kAppBlocking, "pauseSleepMode"), EncodableValue(EncodableList{int64_t{1500}}));
}

TEST_F(HostApisTest, StartBlockingMapsTheHostsAnswer) {
  AppBlockingPlatform platform;
  auto start = rt::DateTime::fromMillisecondsSinceEpoch(1000, true);
  auto end = rt::DateTime::fromMillisecondsSinceEpoch(2000, true);
  struct Case {
    std::optional<std::string> errorCode;  // none: answer false
    AppBlockingStartResult result;
  };
  for (auto& c : std::vector<Case>{{std::nullopt, AppBlockingStartResult::failed},
                                   {"unauthorized", AppBlockingStartResult::unauthorized},
                                   {"tooManyAllowedApps", AppBlockingStartResult::tooManyAllowedApps},
                                   {"boom", AppBlockingStartResult::failed}}) {
    logs.handler->clear();
    if (c.errorCode) {
      host->answerError(api::kAppBlocking, "startBlocking", *c.errorCode, "it went wrong");
    } else {
      host->answer(api::kAppBlocking, "startBlocking", false);
    }
    EXPECT_EQ(fa.run(platform.startBlocking(start, end)), c.result);
    auto warnings = logs.handler->recordsContaining("Native startBlocking failed: code=");
    if (c.errorCode) {
      ASSERT_EQ(warnings.size(), 1u);
      EXPECT_NE(warnings[0].message.find("Native startBlocking failed: code=" + *c.errorCode + ", message=it went wrong"),
                std::string::npos);
      EXPECT_EQ(warnings[0].level, vexa::LogLevel::warning);
    } else {
      EXPECT_TRUE(warnings.empty());
    }
  }
  host->answer(api::kAppBlocking, "startBlocking", true);
  EXPECT_EQ(fa.run(platform.startBlocking(start, end)), AppBlockingStartResult::started);
  EXPECT_EQ(sent(api::kAppBlocking, "startBlocking"),
            EncodableValue(EncodableList{AppBlockingSessionRequest{1000, 2000}.encode()}));
}

TEST_F(HostApisTest, FocusModeWrapperSendsTheRequestAndSwallowsHostErrors) {
  FocusModePlatform focus;
  fa.run(focus.startFocusLiveStatus("finished meditating!", rt::DateTime::fromMillisecondsSinceEpoch(9000, true),
                                    rt::DateTime::fromMillisecondsSinceEpoch(3000, true), "Focusing"));
  EXPECT_EQ(sent(api::kFocusMode, "startLiveActivity"),
            EncodableValue(EncodableList{FocusLiveActivityRequest{3000, 9000, "Focusing", "finished meditating!"}.encode()}));
  EXPECT_FALSE(fa.run(focus.previewFocusCompletionNotification("Kiwi")));
  EXPECT_EQ(sent(api::kFocusMode, "previewFocusCompletionNotification"),
            EncodableValue(EncodableList{"Kiwi", "finished focusing!", int64_t{5}}));
  host->answer(api::kFocusMode, "previewFocusCompletionNotification", true);
  EXPECT_TRUE(fa.run(focus.previewFocusCompletionNotification("Kiwi")));
  host->answerError(api::kFocusMode, "stopLiveActivity", "no-activity", std::nullopt);
  fa.run(focus.endFocusLiveStatus(true));
  EXPECT_EQ(sent(api::kFocusMode, "stopLiveActivity"), EncodableValue(EncodableList{true}));
}

TEST_F(HostApisTest, HealthKitAsksWithObjectTypesAndReadsTheStatus) {
  IOSHealthKitApi health;
  host->answer(api::kIOSHealthKit, "isHealthDataAvailable", EncodableValue());
  EXPECT_EQ(failure(health.isHealthDataAvailable()).code(), "null-error");
  host->answer(api::kIOSHealthKit, "getRequestStatusForAuthorization",
               enumValue(tag::kIOSHKAuthorizationRequestStatus, 1));
  EXPECT_EQ(fa.run(health.getRequestStatusForAuthorization({IOSHKObjectType::workout})),
            IOSHKAuthorizationRequestStatus::shouldRequest);
  EXPECT_EQ(sent(api::kIOSHealthKit, "getRequestStatusForAuthorization"),
            EncodableValue(EncodableList{EncodableList{enumValue(tag::kIOSHKObjectType, 5)}}));
  host->answerError(api::kIOSHealthKit, "getRequestStatusForAuthorization", "healthkit-error", "denied");
  EXPECT_EQ(failure(health.getRequestStatusForAuthorization({IOSHKObjectType::stepCount})).code(), "healthkit-error");
  // A status of another channel's type is not read as this one.
  host->answer(api::kIOSHealthKit, "getRequestStatusForAuthorization", enumValue(tag::kIOSHKObjectType, 1));
  EXPECT_EQ(failure(health.getRequestStatusForAuthorization({IOSHKObjectType::stepCount})).code(), "invalid-reply");
}

TEST_F(HostApisTest, HealthKitQueryRecordsRoundTripThroughTheCodec) {
  // A sample query (136) with its predicate (134) and sort descriptor (135): no call sends one, but the
  // channel's codec must carry it unchanged.
  EncodableValue query = CustomValue(
      136, EncodableList{enumValue(tag::kIOSHKObjectType, 0),
                         CustomValue(134, EncodableList{int64_t{1000}, EncodableValue(),
                                                        EncodableList{enumValue(tag::kIOSHKQueryOptions, 1)}}),
                         int64_t{50},
                         EncodableList{CustomValue(135, EncodableList{enumValue(tag::kIOSHKSampleSortIdentifier, 1), true})}});
  EXPECT_EQ(host::decodeMessage(host::encodeMessage(query)), query);
}

struct RecordingScreenshots final : ScreenshotDetectionEventsApi {
  void onScreenshotTaken() override {
    ++count;
    if (fail) throw std::runtime_error("listener failed");
  }
  int count = 0;
  bool fail = false;
};

TEST_F(HostApisTest, ScreenshotEventsAreAnsweredWithWrapResponse) {
  auto screenshots = std::make_shared<RecordingScreenshots>();
  ScreenshotDetectionEventsApi::setUp(screenshots);
  const std::string channel = "direra.host_api.ScreenshotDetectionEventsApi.onScreenshotTaken";
  EXPECT_EQ(fa.run(host->callApp(channel, std::nullopt)), EncodableValue(EncodableList{}));
  screenshots->fail = true;
  auto reply = fa.run(host->callApp(channel, std::nullopt));
  ASSERT_TRUE(reply);
  EXPECT_EQ(*reply, EncodableValue(EncodableList{"error", "listener failed", EncodableValue()}));
  EXPECT_EQ(screenshots->count, 2);
  ScreenshotDetectionEventsApi::setUp(nullptr);
  EXPECT_FALSE(host->hasAppHandler(channel));
}

// The bindings against the desktop host's answers, through the in-process messenger.
TEST(HostApisWithDesktopHost, TheDesktopAnswersWhatItCan) {
  rt::testing::FakeAsync fa;
  test_support::LogCapture logs;
  auto messenger = std::make_shared<host::LocalMessenger>();
  host::DesktopHost desktop(messenger);

  CommunicationLocalNotifApi notifs("", messenger);
  EXPECT_TRUE(fa.run(notifs.schedule({7, "T", "B", "/a.png", 100, "{}", "/b.png", "c", "C"})));
  EXPECT_TRUE(fa.run(notifs.schedule({8, "T", "B", "/a.png", 100, "{}", std::nullopt, "c", "C"})));
  ASSERT_EQ(desktop.record().communicationNotifications.size(), 2u);
  EXPECT_EQ(desktop.record().communicationNotifications.at(7).attachmentPngPath, "/b.png");
  fa.run(notifs.cancel(7));
  EXPECT_EQ(desktop.record().communicationNotifications.count(7), 0u);
  fa.run(notifs.cancelAll());
  EXPECT_TRUE(desktop.record().communicationNotifications.empty());
  EXPECT_FALSE(fa.run(notifs.removeMalformedPendingNotifications()));

  DailyAppBadgeApi badge("", messenger);
  EXPECT_FALSE(fa.run(badge.isAvailable()));
  fa.run(badge.configure(false, 0, 0, ""));
  ASSERT_TRUE(desktop.record().dailyAppBadge);
  EXPECT_FALSE(desktop.record().dailyAppBadge->enabled);

  NotifPreviewApi previews("", messenger);
  EXPECT_FALSE(fa.run(previews.showStyledNotifPreview("joined", "T", "B", "/a.png", 5)));
  EXPECT_FALSE(fa.run(previews.scheduleMissingNotificationIdRepro()));
  EXPECT_EQ(desktop.record().notifPreviewThreadKeys, std::vector<std::string>{"joined"});

  EXPECT_EQ(fa.run(ThermalApi("", messenger).getThermalState()), DeviceThermalState::nominal);
  AppIconApi icon("", messenger);
  EXPECT_EQ(fa.run(icon.getIcon()), std::nullopt);
  fa.run(icon.setIcon("aqua"));
  EXPECT_EQ(fa.run(icon.getIcon()), "aqua");
  fa.run(icon.setIcon(std::nullopt));
  EXPECT_EQ(fa.run(icon.getIcon()), std::nullopt);

  AppBlockingPlatform blocking(std::make_shared<AppBlockingApi>("", messenger));
  EXPECT_EQ(fa.run(blocking.getBlockingAvailability()), AppBlockingAvailability::unavailable);
  EXPECT_EQ(fa.run(blocking.startBlocking(rt::DateTime::fromMillisecondsSinceEpoch(1, true),
                                          rt::DateTime::fromMillisecondsSinceEpoch(2, true))),
            AppBlockingStartResult::unauthorized);
  EXPECT_EQ(fa.run(blocking.presentCategoryExpansionTest()), std::nullopt);

  FocusModePlatform focus(std::make_shared<FocusModeApi>("", messenger));
  fa.run(focus.saveFocusBirdName("Kiwi"));
  EXPECT_EQ(desktop.record().focusBirdName, "Kiwi");
  fa.run(focus.startFocusLiveStatus("finished focusing!", rt::DateTime::fromMillisecondsSinceEpoch(9, true),
                                    rt::DateTime::fromMillisecondsSinceEpoch(3, true), "Focusing"));
  EXPECT_TRUE(desktop.record().liveActivity);

  IOSHealthKitApi health("", messenger);
  EXPECT_FALSE(fa.run(health.isHealthDataAvailable()));

  ScreenshotDetectionHostApi watch("", messenger);
  fa.run(watch.startDetection());
  EXPECT_TRUE(desktop.record().screenshotDetectionActive);
  auto screenshots = std::make_shared<RecordingScreenshots>();
  ScreenshotDetectionEventsApi::setUp(screenshots, "", messenger);
  fa.run(desktop.notifyScreenshotTaken());
  EXPECT_EQ(screenshots->count, 1);
  fa.run(watch.stopDetection());
  EXPECT_FALSE(desktop.record().screenshotDetectionActive);
}

}  // namespace
}  // namespace direra
