#include "lib/model/widget/pet_widget_timeline.h"

#include <gtest/gtest.h>

namespace direra {
namespace {

PetWidgetTimelineEntry entry(int64_t atMs, std::string background = "bg_day") {
  PetWidgetTimelineEntry e;
  e.atMs = atMs;
  e.backgroundId = std::move(background);
  return e;
}

rt::DateTime atMs(int64_t ms) { return rt::DateTime::fromMillisecondsSinceEpoch(ms, true); }

TEST(PetWidgetTimeline, EntryJsonWritesKeysInTheirFixedOrderOnlyWhenSet) {
  auto minimal = entry(1700000000000);
  EXPECT_EQ(minimal.toJson().dump(),
            R"({"atMs":1700000000000,"backgroundId":"bg_day","overlay":"none","theme":"morning"})");

  PetWidgetTimelineEntry full = entry(5, "bg_night");
  full.poseId = "sleeping";
  full.micropetId = "egg";
  full.overlay = PetWidgetOverlay::fullFrame;
  full.theme = PetWidgetTheme::evening;
  full.energy = 40;
  full.maxEnergy = 100;
  full.ctaText = "Check in";
  full.speechText = "Hi";
  full.titleText = "Kiwi";
  full.fullFrameId = "frame_1";
  full.giftLayerId = "gift_2";
  full.tapSource = "pet_widget";
  full.shadeMultiplyRgb = 0xFFEEDD;
  full.wonderlandBig = true;
  EXPECT_EQ(full.toJson().dump(),
            R"({"atMs":5,"backgroundId":"bg_night","overlay":"fullFrame","theme":"evening","poseId":"sleeping",)"
            R"("micropetId":"egg","energy":40,"maxEnergy":100,"ctaText":"Check in","speechText":"Hi","titleText":"Kiwi",)"
            R"("fullFrameId":"frame_1","giftLayerId":"gift_2","tapSource":"pet_widget","shadeMultiplyRgb":16772829,)"
            R"("wonderlandBig":true})");
  EXPECT_EQ(PetWidgetTimelineEntry::fromJson(full.toJson()), full);
  EXPECT_EQ(PetWidgetTimelineEntry::fromJson(minimal.toJson()), minimal);
}

TEST(PetWidgetTimeline, PayloadLeavesEmptySlotsOutAndReadsBack) {
  PetWidgetTimelinePayload payload;
  payload.entries = {entry(1), std::nullopt, entry(2)};
  EXPECT_EQ(payload.resolvedEntries().size(), 2u);
  auto text = payload.encodeJson();
  EXPECT_EQ(text.rfind(R"({"schemaVersion":1,"entries":[{"atMs":1,)", 0), 0u) << text;
  auto back = PetWidgetTimelinePayload::decodeJson(text);
  EXPECT_EQ(back, petWidgetTimelinePayload({entry(1), entry(2)}));

  // Defaults of the reader.
  EXPECT_EQ(PetWidgetTimelinePayload::decodeJson("{}"), PetWidgetTimelinePayload{});
  EXPECT_EQ(PetWidgetTimelinePayload::decodeJson(R"({"schemaVersion":3,"entries":[]})").schemaVersion, 3);
}

TEST(PetWidgetTimeline, ReaderRejectsWhatTheWidgetCouldNotRead) {
  for (const char* bad : {
           "not json",
           "[]",
           R"({"entries":{}})",
           R"({"schemaVersion":"1"})",
           R"({"entries":[null]})",
           R"({"entries":[{"backgroundId":"b","overlay":"none","theme":"morning"}]})",          // no atMs
           R"({"entries":[{"atMs":1,"overlay":"none","theme":"morning"}]})",                     // no background
           R"({"entries":[{"atMs":1,"backgroundId":"b","overlay":"sparkles","theme":"morning"}]})",
           R"({"entries":[{"atMs":1,"backgroundId":"b","overlay":"none","theme":"night"}]})",
           R"({"entries":[{"atMs":1.5,"backgroundId":"b","overlay":"none","theme":"morning"}]})",
           R"({"entries":[{"atMs":1,"backgroundId":"b","overlay":"none","theme":"morning","energy":"full"}]})",
           R"({"entries":[{"atMs":1,"backgroundId":"b","overlay":"none","theme":"morning","wonderlandBig":1}]})",
       }) {
    EXPECT_THROW(PetWidgetTimelinePayload::decodeJson(bad), rt::FormatException) << bad;
  }
  // Optional keys may be null.
  auto e = PetWidgetTimelinePayload::decodeJson(
      R"({"entries":[{"atMs":1,"backgroundId":"b","overlay":"cta","theme":"afternoon","poseId":null,"energy":null}]})");
  ASSERT_EQ(e.entries.size(), 1u);
  EXPECT_EQ(e.entries[0]->poseId, std::nullopt);
  EXPECT_EQ(e.entries[0]->overlay, PetWidgetOverlay::cta);
}

TEST(PetWidgetTimeline, EntryAtPicksTheLatestEntryNotAfterTheInstant) {
  PetWidgetTimelinePayload payload;
  payload.entries = {std::nullopt, entry(1000, "a"), entry(2000, "b"), entry(2000, "c"), entry(3000, "d")};
  struct Case {
    int64_t ms;
    std::string background;
  };
  for (auto& c : std::vector<Case>{{500, "a"}, {1000, "a"}, {1999, "a"}, {2000, "b"}, {2999, "b"}, {9000, "d"}}) {
    auto found = payload.entryAt(atMs(c.ms));
    ASSERT_TRUE(found) << c.ms;
    EXPECT_EQ(found->backgroundId, c.background) << c.ms;
  }
  // Milliseconds round toward minus infinity before the epoch.
  PetWidgetTimelinePayload early = petWidgetTimelinePayload({entry(-2, "x"), entry(-1, "y")});
  EXPECT_EQ(early.entryAt(rt::DateTime::fromMicrosecondsSinceEpoch(-1500, true))->backgroundId, "x");
  EXPECT_EQ(PetWidgetTimelinePayload{}.entryAt(atMs(0)), std::nullopt);
}

}  // namespace
}  // namespace direra
