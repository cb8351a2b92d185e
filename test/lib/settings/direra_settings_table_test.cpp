#include <gtest/gtest.h>

#include "lib/controller/settings/settings_sources.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/model/settings/email_send_exception.h"
#include "lib/model/settings/vivu_brightness_preference.h"
#include "lib/server/api/http_request_failed.h"
#include "lib/util/current_pet_source.h"
#include "lib/util/date_format.h"
#include "lib/util/datetime.h"
#include "lib/util/locale_helpers.h"
#include "lib/util/time_zones.h"
#include "test/lib/settings/settings_test_support.h"

namespace direra {
namespace {

using K = DireraSettingType;

class DireraSettingsTest : public ::testing::Test {
 protected:
  testing::SettingsBoxesFixture boxes;
  DireraSettingsManager& m = direraSettingsManager();
};

TEST_F(DireraSettingsTest, TableIntegrity) {
  size_t configured = 0, encrypted = 0;
  std::set<std::string> storageNames;
  for (const auto& c : m.configMap()) {
    if (!c) continue;
    ++configured;
    if (c->isEncrypted) ++encrypted;
    EXPECT_TRUE(storageNames.insert(c->storageName).second) << c->storageName;
  }
  EXPECT_EQ(configured, 526u);
  EXPECT_EQ(encrypted, 26u);
  EXPECT_EQ(m.unconfiguredSettingNames().size(), kDireraSettingTypeCount - 526);
  for (const auto& [key, name] : m.unconfiguredSettingNames()) {
    EXPECT_THROW(m.getSetting<bool>(key), SettingNotRegistered) << name;
    EXPECT_THROW(rt::unawaited(m.deleteSetting(key)), SettingNotRegistered) << name;
    EXPECT_THROW(m.getSettingValueListenable({key}), SettingNotRegistered) << name;
  }
  EXPECT_EQ(m.unconfiguredSettingNames().at(K::featureFlags), "featureFlags");
  // Every configured key's default is readable through its codec with empty boxes.
  for (const auto& c : m.configMap()) {
    if (c) {
      EXPECT_NO_THROW(c->valueForSettingsHub()) << c->storageName;
    }
  }
}

TEST_F(DireraSettingsTest, FixedDefaultsAndStorageNames) {
  EXPECT_FALSE(m.getSetting<bool>(K::hasSeenHatchDay));
  EXPECT_TRUE(m.getSetting<bool>(K::allSoundEnabled));
  EXPECT_EQ(m.getSetting<std::string>(K::firstName), "");
  EXPECT_EQ(m.getSetting<int64_t>(K::joinHour), -1);
  EXPECT_EQ(m.getSetting<double>(K::screenWidth), 400.0);
  EXPECT_EQ(m.getSetting<std::optional<TimeOfDay>>(K::petStateNotifTime), (TimeOfDay{7, 0}));
  EXPECT_EQ(m.getSetting<std::optional<int64_t>>(K::drinkWaterGoalLevel), 0);
  EXPECT_EQ(m.getSetting<std::string>(K::vivuBrightnessPreference), "system");

  auto list = m.getSetting<std::vector<std::string>>(K::mutedTags);
  list.push_back("x");
  EXPECT_TRUE(m.getSetting<std::vector<std::string>>(K::mutedTags).empty());

  boxes.plain()->put("joinDate", "2020-01-01");
  EXPECT_EQ(m.getSetting<std::optional<MarluneDate>>(K::joinDate), std::nullopt);
  boxes.fa.run(m.saveSetting<std::optional<MarluneDate>>(K::joinDate, MarluneDate(2021, 3, 4)));
  EXPECT_EQ(boxes.plain()->get("joinDate2"), boxstore::Value("2021-03-04"));
  boxes.fa.run(m.saveSetting<std::string>(K::firstName, "Ada"));
  EXPECT_EQ(boxes.plain()->get("name"), boxstore::Value("Ada"));
  boxes.fa.run(m.saveSetting<std::string>(K::email, "a@b.c"));
  EXPECT_EQ(boxes.secure()->get("email"), boxstore::Value("a@b.c"));
  EXPECT_FALSE(boxes.plain()->containsKey("email"));
}

TEST_F(DireraSettingsTest, ComputedDefaults) {
  struct Case {
    MarluneDate joined;
    bool quizzes, modal;
    std::string sort;
  };
  for (const auto& c : std::vector<Case>{{MarluneDate(2024, 2, 4), true, false, "standard"},
                                         {MarluneDate(2024, 2, 5), false, false, "standard"},
                                         {MarluneDate(2023, 9, 11), true, true, "standard"},
                                         {MarluneDate(2023, 9, 12), true, false, "standard"},
                                         {MarluneDate(2022, 12, 20), true, true, "time"},
                                         {MarluneDate(2022, 12, 21), true, true, "standard"}}) {
    boxes.fa.run(m.saveSetting<std::optional<MarluneDate>>(K::joinDate, c.joined));
    EXPECT_EQ(m.getSetting<bool>(K::enableQuizzes), c.quizzes) << c.joined.toDateString();
    EXPECT_EQ(m.getSetting<bool>(K::shouldShowModalOnExerciseComplete), c.modal) << c.joined.toDateString();
    EXPECT_EQ(m.getSetting<std::string>(K::homeGoalsSort), c.sort) << c.joined.toDateString();
  }
  EXPECT_TRUE(m.getSetting<bool>(K::challengeUpdatesNotifEnabled));
  boxes.fa.run(m.saveSetting<bool>(K::goodVibesNotifEnabled, false));
  EXPECT_FALSE(m.getSetting<bool>(K::challengeUpdatesNotifEnabled));
  boxes.fa.run(m.saveSetting<bool>(K::goodVibesNotifEnabled, true));
  boxes.fa.run(m.saveSetting<bool>(K::enableVisitor, false));
  EXPECT_FALSE(m.getSetting<bool>(K::challengeUpdatesNotifEnabled));
  boxes.fa.run(m.saveSetting<bool>(K::challengeUpdatesNotifEnabled, true));
  EXPECT_TRUE(m.getSetting<bool>(K::challengeUpdatesNotifEnabled));

  auto first = m.getSetting<int64_t>(K::lastServerSyncTimeMs);
  boxes.fa.elapse(rt::Duration::seconds(1));
  EXPECT_EQ(m.getSetting<int64_t>(K::lastServerSyncTimeMs) - first, 1000);
  EXPECT_EQ(m.getSetting<int64_t>(K::maxStreak), 0);
  EXPECT_EQ(m.getSetting<std::string>(K::motivationalContentType), "affirmation");
}

TEST_F(DireraSettingsTest, RecordKeysDefaultAndStoreJsonText) {
  auto state = m.getSetting<std::shared_ptr<SupportRepairState>>(K::supportRepairState);
  ASSERT_TRUE(state);
  EXPECT_EQ(state->toJson(), SupportRepairState::empty()->toJson());
  EXPECT_EQ(m.getSetting<std::shared_ptr<PendingUserGiftClaim>>(K::pendingUserGiftClaim), nullptr);
  boxes.fa.run(m.saveSetting<std::shared_ptr<PendingUserGiftClaim>>(K::pendingUserGiftClaim, nullptr));
  EXPECT_TRUE(boxes.plain()->get("pendingUserGiftClaim").isNull());
}

TEST_F(DireraSettingsTest, BrightnessPreferenceFollowsTheSetting) {
  VivuBrightnessPreferenceCubit cubit;
  std::vector<VivuBrightnessPreference> seen;
  cubit.listen([&](const VivuBrightnessPreferenceState& s) { seen.push_back(s.preference); });
  EXPECT_EQ(cubit.state().preference, VivuBrightnessPreference::system);
  boxes.fa.run(m.saveSetting<std::string>(K::vivuBrightnessPreference, "dark"));
  EXPECT_EQ(cubit.state().preference, VivuBrightnessPreference::dark);
  boxes.fa.run(m.saveSetting<std::string>(K::firstName, "x"));
  boxes.fa.run(m.deleteSetting(K::vivuBrightnessPreference));
  EXPECT_EQ(cubit.state().preference, VivuBrightnessPreference::system);
  boxes.fa.run(m.saveSetting<std::string>(K::vivuBrightnessPreference, "Light"));
  boxes.fa.run(m.saveSetting<std::string>(K::vivuBrightnessPreference, "light"));
  boxes.fa.run(m.saveSetting<std::string>(K::vivuBrightnessPreference, "light"));
  EXPECT_EQ(seen, (std::vector<VivuBrightnessPreference>{VivuBrightnessPreference::dark,
                                                         VivuBrightnessPreference::system,
                                                         VivuBrightnessPreference::light}));
  cubit.close();
  boxes.fa.run(m.saveSetting<std::string>(K::vivuBrightnessPreference, "dark"));
  EXPECT_EQ(cubit.state().preference, VivuBrightnessPreference::light);
  EXPECT_EQ(toString(VivuBrightnessPreference::dark), "VivuBrightnessPreference.dark");
}

TEST_F(DireraSettingsTest, NeighbourSourcesReadTheSettings) {
  auto previousOffset = timeOffsetSource();
  auto previousWake = InstalledWakeUpTimeSource::get();
  auto previousZones = InstalledTimeZoneSettings::get();
  auto previousLocation = InstalledLocationSettings::get();
  installSettingsSources();
  EXPECT_EQ(InstalledWakeUpTimeSource::get()->wakeUpTime(), kDefaultWakeUpTime);
  boxes.fa.run(m.saveSetting<std::optional<TimeOfDay>>(K::wakeUpTime, TimeOfDay{5, 30}));
  EXPECT_EQ(InstalledWakeUpTimeSource::get()->wakeUpTime(), (TimeOfDay{5, 30}));
  boxes.fa.run(timeOffsetSource()->saveDebugTimeOffsetMilliseconds(2500));
  EXPECT_EQ(timeOffsetSource()->debugTimeOffset(), rt::Duration::milliseconds(2500));
  EXPECT_EQ(boxes.plain()->get("debugTimeOffsetMilliseconds"), boxstore::Value("2500"));
  auto at = rt::DateTime::utc(2026, 4, 1, 12);
  boxes.fa.run(InstalledTimeZoneSettings::get()->saveTimeZoneSwitchEvents({{at, "Europe/Berlin"}}));
  EXPECT_EQ(InstalledTimeZoneSettings::get()->timeZoneSwitchEvents(),
            (std::vector<TimeZoneSwitch>{{at, "Europe/Berlin"}}));
  boxes.fa.run(InstalledLocationSettings::get()->saveCountry("DE"));
  EXPECT_EQ(InstalledLocationSettings::get()->country(), "DE");
  setTimeOffsetSource(previousOffset);
  InstalledWakeUpTimeSource::set(previousWake);
  InstalledTimeZoneSettings::set(previousZones);
  InstalledLocationSettings::set(previousLocation);
}

TEST(RequestErrors, TextForms) {
  EXPECT_EQ(std::string(HttpRequestFailed(500, std::nullopt).what()), "500, null");
  EXPECT_EQ(std::string(EmailSendException(400, "").what()), "EmailSendException: statusCode: 400, responseBody: ");
  struct Case {
    std::string body;
    std::optional<std::string> error;
  };
  for (const auto& c : std::vector<Case>{{"[\"error\"]", "Bad Gateway"},          // not an object: reason phrase
                                         {"{\"error\":5}", "Bad Gateway"},        // not text: reason phrase
                                         {"{\"error\":\"boom\"}", "boom"},
                                         {"{\"message\":\"error\"}", std::nullopt},  // no member: absent
                                         {"error <html>", "Bad Gateway"},           // not JSON
                                         {"{\"message\":\"x\"}", "Bad Gateway"}}) {  // never mentions it
    HttpResponse response;
    response.statusCode = 502;
    response.body = c.body;
    auto failed = HttpRequestFailed::fromResponse(response);
    EXPECT_EQ(failed.statusCode, 502) << c.body;
    EXPECT_EQ(failed.error, c.error) << c.body;
  }
}

// A stored form, read through the key's codec and saved again, comes back exactly: stored forms never change.
template <class T>
void expectStoredFormSurvives(DireraSettingsManager& m, testing::SettingsBoxesFixture& boxes, DireraSettingType key,
                              boxstore::Value stored) {
  auto config = m.configOf(key);
  auto box = config->isEncrypted ? boxes.secure() : boxes.plain();
  box->put(config->storageName, stored);
  m.clearSettingsCache();
  T value = m.getSetting<T>(key);
  box->deleteKey(config->storageName);
  boxes.fa.run(m.saveSetting<T>(key, value));
  EXPECT_EQ(box->get(config->storageName), stored) << config->storageName;
}

TEST_F(DireraSettingsTest, EveryCodecKindReadsAndRewritesItsStoredForm) {
  using boxstore::List;
  using boxstore::TextMap;
  using boxstore::Value;
  rt::ScopedTimeZone zone("Europe/Berlin");
  const auto d = rt::DateTime(2026, 3, 29, 10, 30, 15);
  const Value dText(serializeDateTime(d));
  boxstore::ValueMap byDate;
  byDate.set(Value(d), Value("Europe/Berlin"));
  boxstore::ValueMap byNumber;
  byNumber.set(Value(7), Value(List{"x", "y"}));

  // The codec table's entries.
  expectStoredFormSurvives<int64_t>(m, boxes, K::streakGoal, Value("5"));
  expectStoredFormSurvives<std::optional<int64_t>>(m, boxes, K::assetDownloadFailureLimit, Value("3"));
  expectStoredFormSurvives<double>(m, boxes, K::screenWidth, Value("375.5"));
  expectStoredFormSurvives<bool>(m, boxes, K::hasSeenHatchDay, Value("true"));
  expectStoredFormSurvives<std::optional<bool>>(m, boxes, K::birdhouseLightSwitchValue, Value(true));
  expectStoredFormSurvives<std::string>(m, boxes, K::firstName, Value("Ada"));
  expectStoredFormSurvives<std::string>(m, boxes, K::accountId, Value("acc-1"));  // encrypted box
  expectStoredFormSurvives<std::optional<std::string>>(m, boxes, K::deviceId, Value("dev-1"));
  expectStoredFormSurvives<std::optional<rt::DateTime>>(m, boxes, K::birthdayDate, dText);
  expectStoredFormSurvives<std::optional<TimeOfDay>>(m, boxes, K::sleepTime, Value("{\"hour\":22,\"minute\":30}"));
  expectStoredFormSurvives<std::vector<std::string>>(m, boxes, K::mutedTags, Value(List{"a", "b"}));
  expectStoredFormSurvives<std::vector<int64_t>>(m, boxes, K::mutedAffirmations, Value(List{3, 1}));
  expectStoredFormSurvives<std::map<std::string, std::string>>(m, boxes, K::experimentVariants,
                                                               Value(TextMap{{"exp", Value("on")}}));
  expectStoredFormSurvives<DateTimeMap<std::string>>(m, boxes, K::timezoneSwitchEvents, Value(byDate));
  expectStoredFormSurvives<std::optional<MarluneDate>>(m, boxes, K::joinDate, Value("2021-03-04"));

  // The shared codecs and factories attached to single keys.
  expectStoredFormSurvives<std::optional<rt::DateTime>>(m, boxes, K::phoneDiscoveryLastUpdated, dText);
  expectStoredFormSurvives<std::vector<rt::DateTime>>(m, boxes, K::currentDaySessions, Value(List{Value(d)}));
  expectStoredFormSurvives<std::map<std::string, rt::DateTime>>(m, boxes, K::nativeWidgetInstallSnapshot,
                                                                Value(TextMap{{"w", dText}}));
  expectStoredFormSurvives<std::map<std::string, std::vector<rt::DateTime>>>(
      m, boxes, K::firstAidKitCompletionTimes, Value(TextMap{{"k", Value(List{dText})}}));
  expectStoredFormSurvives<std::map<std::string, int64_t>>(m, boxes, K::remoteUserGift, Value(TextMap{{"g", Value(2)}}));
  expectStoredFormSurvives<std::map<std::string, std::string>>(m, boxes, K::ziveroviroInfo,
                                                               Value(TextMap{{"bug", Value("fixed")}}));

  // The per-key codecs.
  expectStoredFormSurvives<std::shared_ptr<SupportRepairState>>(
      m, boxes, K::supportRepairState, Value(SupportRepairState::empty()->toJson().dump()));
  expectStoredFormSurvives<std::shared_ptr<SupportRepairJournal>>(m, boxes, K::supportRepairJournal,
                                                                  Value("{\"entries\":[1,2]}"));
  expectStoredFormSurvives<std::shared_ptr<PendingUserGiftClaim>>(m, boxes, K::pendingUserGiftClaim,
                                                                  Value("{\"giftId\":\"g1\"}"));
  expectStoredFormSurvives<nlohmann::ordered_json>(m, boxes, K::moodHubBetaDiscovery, Value("{\"seen\":true}"));
  expectStoredFormSurvives<std::map<std::string, std::vector<int64_t>>>(
      m, boxes, K::rewardTiersToClaimByArea, Value(TextMap{{"sleep", Value(List{1, 2})}}));
  expectStoredFormSurvives<std::map<int64_t, std::vector<std::string>>>(m, boxes, K::completedSupportConversations,
                                                                        Value(byNumber));
  expectStoredFormSurvives<std::map<std::string, DateTimeMap<int64_t>>>(
      m, boxes, K::timedQuestsClaimedState, Value(TextMap{{"q", Value(TextMap{{dText.asString(), Value(3)}})}}));
  expectStoredFormSurvives<std::map<MarluneDate, int64_t>>(m, boxes, K::resurrectionVibeDailyCopyVariant,
                                                           Value(TextMap{{"2026-01-02", Value(1)}}));
  expectStoredFormSurvives<std::map<MarluneDate, std::string>>(m, boxes, K::resurrectionVibeDailyFriendId,
                                                               Value(TextMap{{"2026-01-02", Value("f1")}}));
  expectStoredFormSurvives<std::map<std::string, std::vector<MarluneDate>>>(
      m, boxes, K::resurrectionVibeDismissDates, Value(TextMap{{"f1", Value(List{"2026-01-02", "2026-01-05"})}}));
  expectStoredFormSurvives<std::map<MarluneDate, std::map<std::string, int64_t>>>(
      m, boxes, K::socialInteractionsCountDaily, Value(TextMap{{"2026-01-02", Value(TextMap{{"hug", Value(2)}})}}));
  expectStoredFormSurvives<std::map<MarluneDate, std::map<std::string, std::map<std::string, int64_t>>>>(
      m, boxes, K::socialInteractionsCountDailyPerFriend,
      Value(TextMap{{"2026-01-02", Value(TextMap{{"f1", Value(TextMap{{"hug", Value(1)}})}})}}));
}

}  // namespace
}  // namespace direra
