#include "lib/channels/host_api_channel.h"

#include <gtest/gtest.h>

#include "desktop/desktop_host.h"
#include "lib/channels/app_shared_storage_api.h"
#include "lib/channels/device_screen_api.h"
#include "lib/channels/experiment_assignments_api.h"
#include "lib/channels/focus_live_activity_request.h"
#include "lib/channels/host_api_types.h"
#include "lib/channels/mood_log_widget_api.h"
#include "lib/channels/open_files_api.h"
#include "lib/channels/pending_analytics_events_api.h"
#include "lib/channels/video_frame_api.h"
#include "lib/channels/widget_center_api.h"
#include "lib/channels/widget_render_api.h"
#include "test/support/fake_async.h"
#include "test/support/fake_host.h"

namespace direra {
namespace {

using host_api::kWidgetCenter;

class ChannelTest : public ::testing::Test {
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

  rt::testing::FakeAsync fa;
  testing::ScopedFakeHost host;
};

TEST_F(ChannelTest, EnvelopeCasesAreDecodedAsTheConventionsSay) {
  WidgetCenterApi api;
  const std::string channel = "direra.host_api.WidgetCenterApi.hasHomeWidgetEnabled";

  // No reply at all.
  auto e = failure(api.hasHomeWidgetEnabled());
  EXPECT_EQ(e.code(), "channel-error");
  EXPECT_EQ(e.message(), "Unable to establish connection on channel: \"" + channel + "\".");

  // An error reply: code, message and details.
  host->answerError(kWidgetCenter, "hasHomeWidgetEnabled", "no-widgets", "WidgetKit is off", EncodableValue(int64_t{3}));
  e = failure(api.hasHomeWidgetEnabled());
  EXPECT_EQ(e.code(), "no-widgets");
  EXPECT_EQ(e.message(), "WidgetKit is off");
  EXPECT_EQ(e.details(), EncodableValue(int64_t{3}));

  // [null] for a non-null result.
  host->answer(kWidgetCenter, "hasHomeWidgetEnabled", EncodableValue());
  e = failure(api.hasHomeWidgetEnabled());
  EXPECT_EQ(e.code(), "null-error");
  EXPECT_EQ(e.message(), "Host platform returned null value for non-null return value.");

  // [result].
  host->answer(kWidgetCenter, "hasHomeWidgetEnabled", true);
  EXPECT_TRUE(fa.run(api.hasHomeWidgetEnabled()));
  // The request of a method without arguments is an empty message.
  ASSERT_FALSE(host->calls.empty());
  EXPECT_EQ(host->calls.back().channel, channel);
  EXPECT_FALSE(host->calls.back().message.has_value());

  // Replies the app cannot read are platform errors too, so callers' fallbacks apply.
  host->answer(kWidgetCenter, "hasHomeWidgetEnabled", "yes");
  EXPECT_EQ(failure(api.hasHomeWidgetEnabled()).code(), "invalid-reply");
  host->answerBytes(kWidgetCenter, "hasHomeWidgetEnabled", {12, 9});
  EXPECT_EQ(failure(api.hasHomeWidgetEnabled()).code(), "invalid-reply");
  host->answerEnvelope(kWidgetCenter, "hasHomeWidgetEnabled", EncodableValue(true));
  EXPECT_EQ(failure(api.hasHomeWidgetEnabled()).code(), "invalid-reply");
}

TEST_F(ChannelTest, SuffixIsAppendedToTheChannelName) {
  WidgetCenterApi api("second");
  EXPECT_EQ(failure(api.isWidgetPinningSupported()).message(),
            "Unable to establish connection on channel: \"direra.host_api.WidgetCenterApi.isWidgetPinningSupported.second\".");
}

TEST_F(ChannelTest, WidgetCenterRequestsAndRecords) {
  WidgetCenterApi api;
  host->answer(kWidgetCenter, "requestPinWidget", true);
  EXPECT_TRUE(fa.run(api.requestPinWidget("guided_experience")));
  EXPECT_EQ(host->lastMessage(kWidgetCenter, "requestPinWidget"), EncodableValue(EncodableList{"guided_experience"}));

  host->answerEnvelope(kWidgetCenter, "setGoalWidgetEnabled", EncodableList{});
  fa.run(api.setGoalWidgetEnabled(false));
  EXPECT_EQ(host->lastMessage(kWidgetCenter, "setGoalWidgetEnabled"), EncodableValue(EncodableList{false}));

  NativeWidgetInstallStates states{true, false, true, std::vector<std::string>{"small", "medium"}, std::nullopt};
  host->answer(kWidgetCenter, "getNativeWidgetInstallStates", states.encode());
  EXPECT_EQ(fa.run(api.getNativeWidgetInstallStates()), states);
}

TEST_F(ChannelTest, RecordsRoundTripThroughTheirFields) {
  MoodLogWidgetDisplayData display{"Kiwi", 1700000000000, {{1, "Bad"}, {5, "Great"}}, "2024-01-15"};
  EXPECT_EQ(MoodLogWidgetDisplayData::decode(display.encode()), display);
  MoodLogWidgetDisplayData noCheck{"Kiwi", std::nullopt, {}, "2024-01-15"};
  EXPECT_EQ(MoodLogWidgetDisplayData::decode(noCheck.encode()), noCheck);
  MoodLogWidgetUndoEvent undo{"u", 5, std::nullopt};
  EXPECT_EQ(MoodLogWidgetUndoEvent::decode(undo.encode()), undo);
  FocusLiveActivityRequest request{1000, 2000, "Focusing", "finished focusing!"};
  EXPECT_EQ(request.encode(), EncodableValue(CustomValue(129, EncodableList{int64_t{1000}, int64_t{2000}, "Focusing",
                                                                             "finished focusing!"})));
  EXPECT_EQ(FocusLiveActivityRequest::decode(request.encode()), request);
  auto other = request;
  other.status = "Done";
  EXPECT_NE(std::hash<FocusLiveActivityRequest>()(request), std::hash<FocusLiveActivityRequest>()(other));
  // A record of another type, or with fields missing, is a clear error.
  EXPECT_THROW(MoodLogWidgetPendingLog::decode(undo.encode()), PlatformException);
  EXPECT_THROW(FocusLiveActivityRequest::decode(CustomValue(129, EncodableList{int64_t{1}})), PlatformException);
}

TEST_F(ChannelTest, ExperimentAssignmentsAreSentWhole) {
  ExperimentAssignmentsApi api;
  host->answer(host_api::kExperimentAssignments, "replaceAssignments", true);
  EXPECT_TRUE(fa.run(api.replaceAssignments({{"exp_a", "control"}, {"exp_b", "on"}})));
  EXPECT_EQ(host->lastMessage(host_api::kExperimentAssignments, "replaceAssignments"),
            EncodableValue(EncodableList{EncodableList{CustomValue(129, EncodableList{"exp_a", "control"}),
                                                       CustomValue(129, EncodableList{"exp_b", "on"})}}));
  host->answer(host_api::kExperimentAssignments, "replaceAssignments", EncodableValue());
  EXPECT_EQ(failure(api.replaceAssignments({})).code(), "null-error");
}

TEST_F(ChannelTest, SharedStoragePaths) {
  EXPECT_EQ(fa.run(getAppSharedStoragePath()), std::nullopt);  // no host: none
  host->answerError(host_api::kAppSharedStorage, "getAppGroupPath", "unavailable", std::nullopt);
  EXPECT_EQ(fa.run(getFriendBirdFacesDirPath()), std::nullopt);
  host->answer(host_api::kAppSharedStorage, "getAppGroupPath", "/group");
  EXPECT_EQ(fa.run(getAppSharedStoragePath()), "/group");
  EXPECT_EQ(fa.run(getGeneratedDireraImagesStorageRootPath()), "/group");
  EXPECT_EQ(fa.run(getFriendBirdFacesDirPath()), "/group/friend_bird_faces");
  EXPECT_EQ(getFriendNamesFilePath(), std::nullopt);
}

TEST_F(ChannelTest, OpenFilesLogFieldSumsTheKinds) {
  EXPECT_EQ(fa.run(readOpenFilesLogField()), std::nullopt);
  EncodableMap byKind{{EncodableValue("file"), EncodableValue(int64_t{3})}, {EncodableValue("socket"), EncodableValue(int64_t{2})}};
  EncodableMap snapshot{{EncodableValue("limit"), EncodableValue(int64_t{256})},
                        {EncodableValue("ceiling"), EncodableValue(int64_t{1024})},
                        {EncodableValue("by_kind"), EncodableValue(byKind)},
                        {EncodableValue("app_state"), EncodableValue("active")}};
  host->answer(host_api::kOpenFiles, "getOpenFilesSnapshot", snapshot);
  auto field = fa.run(readOpenFilesLogField());
  ASSERT_TRUE(field);
  EXPECT_EQ(field->dump(),
            R"({"limit":256,"ceiling":1024,"count":5,"by_kind":{"file":3,"socket":2},"app_state":"active"})");
  host->answer(host_api::kOpenFiles, "getOpenFilesSnapshot", "garbage");
  EXPECT_EQ(fa.run(readOpenFilesLogField()), std::nullopt);
}

struct RecordingScreen final : DeviceScreenEventsApi {
  void onDeviceShortestSideChanged(double side) override { sides.push_back(side); }
  std::vector<double> sides;
};

TEST_F(ChannelTest, HostToAppCallsAreAnsweredWithWrapResponse) {
  auto screen = std::make_shared<RecordingScreen>();
  DeviceScreenEventsApi::setUp(screen);
  const std::string channel = "direra.host_api.DeviceScreenEventsApi.onDeviceShortestSideChanged";
  EXPECT_EQ(fa.run(host->callApp(channel, host::encodeMessage(EncodableList{390.0}))), EncodableValue(EncodableList{}));
  EXPECT_EQ(screen->sides, std::vector<double>{390.0});
  auto bad = fa.run(host->callApp(channel, host::encodeMessage(EncodableList{"wide"})));
  ASSERT_TRUE(bad);
  EXPECT_EQ((*bad->getIf<EncodableList>())[0], EncodableValue("invalid-arguments"));
  DeviceScreenEventsApi::setUp(nullptr);
  EXPECT_FALSE(host->hasAppHandler(channel));
}

// The app library's bindings against the desktop host's answers, through the in-process messenger.
TEST(ChannelsWithDesktopHost, BindingsAndHostSpeakTheSameEnvelopes) {
  rt::testing::FakeAsync fa;
  auto messenger = std::make_shared<host::LocalMessenger>();
  host::DesktopHost desktop(messenger, {.renderPetWidgetEntry = [](const std::string& json) {
                                          return std::optional<host::Bytes>(host::Bytes(json.begin(), json.end()));
                                        }});
  EXPECT_FALSE(fa.run(WidgetCenterApi("", messenger).hasGoalWidgetEnabled()));
  EXPECT_FALSE(fa.run(WidgetCenterApi("", messenger).getNativeWidgetInstallStates()).petInstalled);
  EXPECT_EQ(fa.run(PetWidgetRenderApi("", messenger).renderEntryPng("{}")), (std::vector<uint8_t>{'{', '}'}));
  EXPECT_EQ(fa.run(StreakWidgetRenderApi("", messenger).renderEntryPng("{}")), std::nullopt);
  EXPECT_FALSE(fa.run(VideoFrameApi("", messenger).writeFirstFrame("/v.mp4", "/tmp/movement_frames/v.jpg", 720)));
  EXPECT_EQ(fa.run(DeviceScreenApi("", messenger).getDeviceShortestSide()), 375.0);

  MoodLogWidgetApi moodLog("", messenger);
  MoodLogWidgetDisplayData display{"Kiwi", std::nullopt, {{3, "Okay"}}, "2024-01-15"};
  EXPECT_TRUE(fa.run(moodLog.updateDisplayData(display)));
  EXPECT_EQ(MoodLogWidgetDisplayData::decode(*desktop.record().moodLogDisplayData), display);
  desktop.addMoodLogUndoEvent({"u1", 10, 4});
  EXPECT_EQ(fa.run(moodLog.getPendingUndoEvents()), (std::vector<MoodLogWidgetUndoEvent>{{"u1", 10, 4}}));
  EXPECT_TRUE(fa.run(moodLog.acknowledgeUndoEvents({"u1"})));
  EXPECT_TRUE(fa.run(moodLog.getPendingUndoEvents()).empty());

  PendingAnalyticsEventsApi analytics("", messenger);
  desktop.addNativeAnalyticsEvent({"e1", "exposure", 5, "{}"});
  EXPECT_EQ(fa.run(analytics.getPendingEvents()), (std::vector<PendingAnalyticsEvent>{{"e1", "exposure", 5, "{}"}}));

  EXPECT_TRUE(fa.run(ExperimentAssignmentsApi("", messenger).replaceAssignments({{"exp", "on"}})));
  EXPECT_EQ(desktop.record().experimentAssignments, (std::vector<std::pair<std::string, std::string>>{{"exp", "on"}}));

  // Host to app.
  auto screen = std::make_shared<RecordingScreen>();
  DeviceScreenEventsApi::setUp(screen, "", messenger);
  fa.run(desktop.notifyShortestSideChanged(414));
  EXPECT_EQ(screen->sides, std::vector<double>{414});
}

}  // namespace
}  // namespace direra
