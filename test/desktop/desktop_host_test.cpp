#include "desktop/desktop_host.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "lib/channels/host_api_types.h"
#include "platform/ui/services/asset_bundle.h"
#include "platform/ui/svg/svg_document.h"
#include "platform/ui/svg/svg_warnings.h"
#include "test/support/fake_async.h"
#include "test/support/log_capture.h"

namespace host {
namespace {

namespace api = direra::host_api;
namespace tag = direra::host_tag;

class DesktopHostTest : public ::testing::Test {
 protected:
  // The reply envelope of one call, decoded; none for no reply.
  std::optional<EncodableValue> call(const std::string& api, const std::string& method,
                                     std::optional<EncodableValue> args = std::nullopt) {
    std::optional<Bytes> message;
    if (args) message = encodeMessage(*args);
    auto reply = fa.run(messenger->send(hostApiChannelName(api, method), message));
    if (!reply) return std::nullopt;
    return decodeMessage(*reply);
  }
  static EncodableValue ok(EncodableValue v) { return EncodableList{std::move(v)}; }
  static std::string errorCode(const std::optional<EncodableValue>& envelope) {
    auto list = envelope ? envelope->getIf<EncodableList>() : nullptr;
    if (!list || list->size() < 3) return "";
    return *(*list)[0].getIf<std::string>();
  }

  rt::testing::FakeAsync fa;
  std::shared_ptr<LocalMessenger> messenger = std::make_shared<LocalMessenger>();
};

TEST_F(DesktopHostTest, WidgetCenterAnswersWhatADesktopHas) {
  DesktopHost desktop(messenger);
  EXPECT_EQ(call(api::kWidgetCenter, "hasHomeWidgetEnabled"), ok(false));
  EXPECT_EQ(call(api::kWidgetCenter, "getNativeWidgetInstallStates"),
            ok(CustomValue(tag::kNativeWidgetInstallStates, EncodableList{false, false, false, EncodableValue(), false})));
  EXPECT_EQ(call(api::kWidgetCenter, "setGoalWidgetEnabled", EncodableList{true}), EncodableValue(EncodableList{}));
  EXPECT_EQ(desktop.record().goalWidgetEnabled, true);
  EXPECT_EQ(call(api::kWidgetCenter, "requestPinWidget", EncodableList{"goal"}), ok(false));
  EXPECT_EQ(desktop.record().pinRequests, std::vector<std::string>{"goal"});
  call(api::kWidgetCenter, "reloadTimelines", EncodableList{"DireraGoalWidget"});
  EXPECT_EQ(desktop.record().widgetReloads, std::vector<std::string>{"DireraGoalWidget"});
}

TEST_F(DesktopHostTest, BadRequestsGetErrorEnvelopes) {
  DesktopHost desktop(messenger);
  EXPECT_EQ(errorCode(call(api::kWidgetCenter, "setGoalWidgetEnabled", EncodableList{"yes"})), "invalid-arguments");
  EXPECT_EQ(errorCode(call(api::kWidgetCenter, "setGoalWidgetEnabled")), "invalid-arguments");
  EXPECT_EQ(errorCode(call(api::kWidgetCenter, "requestPinWidget", EncodableValue(true))), "invalid-message");
  auto reply = fa.run(messenger->send(hostApiChannelName(api::kWidgetCenter, "requestPinWidget"), Bytes{12, 5, 7}));
  ASSERT_TRUE(reply);
  EXPECT_EQ(errorCode(decodeMessage(*reply)), "invalid-message");
  EXPECT_FALSE(desktop.record().goalWidgetEnabled.has_value());
}

TEST_F(DesktopHostTest, ScreenTimeAndHealthAreUnavailable) {
  DesktopHost desktop(messenger);
  EXPECT_EQ(call(api::kAppBlocking, "getBlockingAvailability"),
            ok(CustomValue(tag::kAppBlockingAvailability, EncodableValue(int64_t{0}))));
  EXPECT_EQ(errorCode(call(api::kAppBlocking, "startBlocking",
                           EncodableList{CustomValue(tag::kAppBlockingSessionRequest, EncodableList{int64_t{1}, int64_t{2}})})),
            "unauthorized");
  EXPECT_EQ(call(api::kIOSHealthKit, "isHealthDataAvailable"), ok(false));
  EXPECT_EQ(call(api::kVideoFrame, "writeFirstFrame", EncodableList{"/v.mp4", "/tmp/movement_frames/a.jpg", int64_t{720}}),
            ok(false));
  EXPECT_EQ(call(api::kDeviceScreen, "getDeviceShortestSide"), ok(375.0));
}

TEST_F(DesktopHostTest, SharedStoragePathAndTheMissingBirdFaceLog) {
  {
    DesktopHost none(messenger);
    EXPECT_EQ(errorCode(call(api::kAppSharedStorage, "getAppGroupPath")), "unavailable");
  }
  auto dir = std::filesystem::temp_directory_path() / ("direra_group_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  DesktopHost desktop(messenger, {.appGroupPath = dir});
  EXPECT_EQ(call(api::kAppSharedStorage, "getAppGroupPath"), ok(dir.string()));
  EXPECT_TRUE(std::filesystem::is_directory(dir));
  std::filesystem::remove_all(dir);

  for (int i = 0; i < 105; ++i) desktop.logMissingBirdFace({"acc" + std::to_string(i), "happy", i});
  auto drained = call(api::kAppSharedStorage, "drainMissingBirdFaceImageLog");
  auto& entries = *(*drained->getIf<EncodableList>())[0].getIf<EncodableList>();
  ASSERT_EQ(entries.size(), DesktopHost::kMissingBirdFaceLogLimit);
  EXPECT_EQ(entries.front(), EncodableValue(CustomValue(tag::kMissingBirdFaceImageLogEntry,
                                                       EncodableList{"acc5", "happy", int64_t{5}})));
  EXPECT_EQ(call(api::kAppSharedStorage, "drainMissingBirdFaceImageLog"), ok(EncodableList{}));
}

TEST_F(DesktopHostTest, MoodLogQueueDrainsOnlyWhatWasAcknowledged) {
  DesktopHost desktop(messenger);
  desktop.addMoodLogPendingLog({"a", 4, 100, 200});
  desktop.addMoodLogPendingLog({"b", 2, 110, 210});
  EXPECT_EQ(call(api::kMoodLogWidget, "acknowledgePendingLogs", EncodableList{EncodableList{"a"}}), ok(true));
  EXPECT_EQ(call(api::kMoodLogWidget, "getPendingLogs"),
            ok(EncodableList{CustomValue(tag::kMoodLogWidgetPendingLog,
                                         EncodableList{"b", int64_t{2}, int64_t{110}, int64_t{210}})}));
}

TEST_F(DesktopHostTest, CommunicationNotificationsAreKeptUntilCancelled) {
  DesktopHost desktop(messenger);
  EncodableList request{int64_t{5}, "Kiwi", "Hi", "/face.png", int64_t{1000}, "{}", EncodableValue(), "ch", "Channel"};
  EXPECT_EQ(call(api::kCommunicationLocalNotif, "schedule", request), ok(true));
  ASSERT_EQ(desktop.record().communicationNotifications.count(5), 1u);
  EXPECT_EQ(desktop.record().communicationNotifications.at(5).channelName, "Channel");
  EXPECT_FALSE(desktop.record().communicationNotifications.at(5).attachmentPngPath);

  auto missingChannel = request;
  missingChannel.pop_back();
  missingChannel[0] = int64_t{6};
  EXPECT_EQ(errorCode(call(api::kCommunicationLocalNotif, "schedule", missingChannel)), "invalid-arguments");
  EXPECT_EQ(desktop.record().communicationNotifications.count(6), 0u);

  EXPECT_EQ(call(api::kCommunicationLocalNotif, "cancel", EncodableList{int64_t{5}}), EncodableValue(EncodableList{}));
  EXPECT_TRUE(desktop.record().communicationNotifications.empty());
  EXPECT_EQ(call(api::kDailyAppBadge, "isAvailable"), ok(false));
  EXPECT_EQ(errorCode(call(api::kDailyAppBadge, "configure", EncodableList{true, int64_t{7}})), "invalid-arguments");
  EXPECT_FALSE(desktop.record().dailyAppBadge);
}

TEST_F(DesktopHostTest, HostToAppErrorRepliesAreRaisedWhateverTheirLength) {
  DesktopHost desktop(messenger);
  auto channel = hostApiChannelName(api::kScreenshotDetectionEvents, "onScreenshotTaken");
  // [code, message] without details.
  messenger->setMessageHandler(channel, [](const std::optional<Bytes>&, BinaryReply reply) {
    reply(encodeMessage(EncodableList{"busy", "Try later"}));
  });
  try {
    fa.run(desktop.notifyScreenshotTaken());
    FAIL();
  } catch (const HostApiError& e) {
    EXPECT_EQ(e.code, "busy");
    EXPECT_EQ(e.message, "Try later");
    EXPECT_TRUE(e.details.isNull());
  }
  messenger->setMessageHandler(channel, [](const std::optional<Bytes>&, BinaryReply reply) {
    reply(encodeMessage(EncodableList{}));
  });
  fa.run(desktop.notifyScreenshotTaken());
}

TEST_F(DesktopHostTest, OpenFilesSnapshotCountsThisProcess) {
  auto snapshot = readOpenFilesSnapshot();
  ASSERT_TRUE(snapshot);
  int64_t total = 0;
  for (auto& [kind, n] : snapshot->byKind) total += n;
  EXPECT_GT(total, 0);
  EXPECT_GT(snapshot->limit, 0);
}

TEST_F(DesktopHostTest, AHostThatIsGoneGivesNoReply) {
  auto host = std::make_unique<DesktopHost>(messenger);
  auto pending = messenger->send(hostApiChannelName(api::kWidgetCenter, "hasHomeWidgetEnabled"), std::nullopt);
  host.reset();  // before the message arrives
  EXPECT_EQ(fa.run(pending), std::nullopt);
}

TEST_F(DesktopHostTest, HostToAppCallWithoutAnAppHandlerIsAConnectionError) {
  DesktopHost desktop(messenger);
  auto result = desktop.notifyShortestSideChanged(400);
  try {
    fa.run(result);
    FAIL();
  } catch (const HostApiError& e) {
    EXPECT_EQ(e.code, "channel-error");
  }
}

TEST(AssetIssueLogging, AMissingAssetIsOneWarningThroughTheAppLogger) {
  direra::test_support::LogCapture capture;
  auto previous = installAssetIssueLogging();
  for (int i = 0; i < 3; ++i) ui::reportAssetIssueOnce("asset:assets/gone.png", "Missing asset assets/gone.png");
  ui::setAssetIssueReporter(previous);
  auto records = capture.handler->recordsContaining("Missing asset assets/gone.png");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, direra::vexa::LogLevel::warning);
}

TEST(AssetIssueLogging, VectorImageWarningsGoThroughTheAppLogger) {
  direra::test_support::LogCapture capture;
  auto previous = installSvgWarningLogging();
  auto document = ui::svg::SvgDocument::parse(
      std::string_view(R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10"><text>hi</text></svg>)"));
  document->toPicture();
  ui::svg::setSvgWarningReporter(previous);
  ASSERT_FALSE(document->warnings().empty());
  auto records = capture.handler->recordsContaining(document->warnings().front());
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].level, direra::vexa::LogLevel::warning);
}

}  // namespace
}  // namespace host
