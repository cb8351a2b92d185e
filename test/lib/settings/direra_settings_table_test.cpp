#include <gtest/gtest.h>

#include "lib/model/settings/direra_settings_manager.h"
#include "lib/model/settings/vivu_brightness_preference.h"
#include "lib/util/current_pet_source.h"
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

}  // namespace
}  // namespace direra

#include "lib/controller/settings/settings_sources.h"
#include "lib/model/settings/email_send_exception.h"
#include "lib/server/api/http_request_failed.h"
#include "lib/util/datetime.h"
#include "lib/util/locale_helpers.h"
#include "lib/util/time_zones.h"

namespace direra {
namespace {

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
  HttpResponse notAnObject;
  notAnObject.statusCode = 502;
  notAnObject.body = "[\"error\"]";
  auto failed = HttpRequestFailed::fromResponse(notAnObject);
  EXPECT_EQ(failed.statusCode, 502);
  EXPECT_TRUE(failed.error.has_value());
}

}  // namespace
}  // namespace direra
