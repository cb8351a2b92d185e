#include "lib/controller/settings/settings_sources.h"

#include <memory>

#include "lib/model/settings/direra_settings_manager.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/build_number.h"
#include "lib/server/neighbours/server_settings.h"
#include "lib/util/datetime.h"
#include "lib/util/locale_helpers.h"
#include "lib/util/special_dates.h"
#include "lib/util/time_zones.h"

namespace direra {

namespace {

using K = DireraSettingType;
DireraSettingsManager& settings() { return direraSettingsManager(); }

class SettingsTimeOffsetSource final : public TimeOffsetSource {
 public:
  rt::Duration debugTimeOffset() const override {
    return rt::Duration::milliseconds(settings().getSetting<int64_t>(K::debugTimeOffsetMilliseconds));
  }
  rt::Future<void> saveDebugTimeOffsetMilliseconds(int64_t ms) override {
    return settings().saveSetting<int64_t>(K::debugTimeOffsetMilliseconds, ms);
  }
};

class SettingsWakeUpTimeSource final : public WakeUpTimeSource {
 public:
  TimeOfDay wakeUpTime() const override {
    return settings().getSetting<std::optional<TimeOfDay>>(K::wakeUpTime).value_or(kDefaultWakeUpTime);
  }
};

class SettingsUserBirthdaySource final : public UserBirthdaySource {
 public:
  std::optional<rt::DateTime> birthdayDate() const override {
    return settings().getSetting<std::optional<rt::DateTime>>(K::birthdayDate);
  }
};

class SettingsTimeZoneSettings final : public TimeZoneSettings {
 public:
  std::string staffTimeZoneOverride() const override { return settings().getSetting<std::string>(K::debugTimezoneId); }
  std::string lastSeenTimeZone() const override { return settings().getSetting<std::string>(K::lastSeenTimezone); }
  rt::Future<void> saveLastSeenTimeZone(std::string zoneName) override {
    return settings().saveSetting<std::string>(K::lastSeenTimezone, std::move(zoneName));
  }
  std::vector<TimeZoneSwitch> timeZoneSwitchEvents() const override {
    std::vector<TimeZoneSwitch> out;
    for (const auto& [at, zone] : settings().getSetting<DateTimeMap<std::string>>(K::timezoneSwitchEvents)) {
      out.push_back({at.toUtc(), zone});
    }
    return out;
  }
  rt::Future<void> saveTimeZoneSwitchEvents(std::vector<TimeZoneSwitch> events) override {
    DateTimeMap<std::string> map;
    for (auto& e : events) map.insert_or_assign(e.atUtc, std::move(e.zoneName));
    return settings().saveSetting<DateTimeMap<std::string>>(K::timezoneSwitchEvents, std::move(map));
  }
};

class SettingsLocationSettings final : public LocationSettings {
 public:
  std::string debugCountryOverride() const override {
    return settings().getSetting<std::optional<std::string>>(K::debugCountryOverride).value_or("");
  }
  std::string country() const override { return settings().getSetting<std::string>(K::country); }
  rt::Future<void> saveCountry(std::string country) override {
    return settings().saveSetting<std::string>(K::country, std::move(country));
  }
  std::map<std::string, std::string> userLocation() const override {
    return settings().getSetting<std::map<std::string, std::string>>(K::userLocation);
  }
  rt::Future<void> saveUserLocation(std::map<std::string, std::string> location) override {
    return settings().saveSetting<std::map<std::string, std::string>>(K::userLocation, std::move(location));
  }
};

class SettingsServerSettings final : public ServerSettings {
 public:
  int serverRequestConcurrency() override {
    return static_cast<int>(settings().getSetting<int64_t>(K::serverRequestConcurrency));
  }
  std::string debugCustomServerUrl() override { return settings().getSetting<std::string>(K::debugCustomServerUrl); }
  std::vector<std::string> disableBigQueryLogging() override {
    return settings().getSetting<std::vector<std::string>>(K::disableBigQueryLogging);
  }
};

class SettingsAccountIdSource final : public AccountIdSource {
 public:
  std::string getAccountId() override { return settings().getSetting<std::string>(K::accountId); }
};

class SettingsBuildNumberSource final : public BuildNumberSource {
 public:
  std::string cachedCurrentBuildNumber() override { return settings().getSetting<std::string>(K::currentBuildNum); }
};

}  // namespace

void installSettingsSources() {
  setTimeOffsetSource(std::make_shared<SettingsTimeOffsetSource>());
  InstalledWakeUpTimeSource::set(std::make_shared<SettingsWakeUpTimeSource>());
  InstalledUserBirthdaySource::set(std::make_shared<SettingsUserBirthdaySource>());
  InstalledTimeZoneSettings::set(std::make_shared<SettingsTimeZoneSettings>());
  InstalledLocationSettings::set(std::make_shared<SettingsLocationSettings>());
  InstalledServerSettings::set(std::make_shared<SettingsServerSettings>());
  InstalledAccountIdSource::set(std::make_shared<SettingsAccountIdSource>());
  InstalledBuildNumberSource::set(std::make_shared<SettingsBuildNumberSource>());
}

}  // namespace direra
