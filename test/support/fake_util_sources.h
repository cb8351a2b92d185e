// Scriptable doubles of what the shared utilities read from their neighbours (settings, the current pet,
// the unseeded generator), and a scope that installs one and puts the previous back.
#pragma once

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "lib/util/current_pet_source.h"
#include "lib/util/datetime.h"
#include "lib/util/locale_helpers.h"
#include "lib/util/random.h"
#include "lib/util/special_dates.h"
#include "lib/util/time_zones.h"

namespace direra::testing {

// Installs a fresh Fake into Slot (an Installed<...>) for the scope.
template <class Slot, class Fake>
class ScopedInstall {
 public:
  ScopedInstall() : _previous(Slot::set(_fake)) {}
  ~ScopedInstall() { Slot::set(_previous); }
  ScopedInstall(const ScopedInstall&) = delete;
  ScopedInstall& operator=(const ScopedInstall&) = delete;

  Fake& operator*() { return *_fake; }
  Fake* operator->() { return _fake.get(); }

 private:
  std::shared_ptr<Fake> _fake = std::make_shared<Fake>();
  decltype(Slot::get()) _previous;
};

class FakeWakeUpTimeSource final : public WakeUpTimeSource {
 public:
  TimeOfDay wakeUpTime() const override { return value; }
  TimeOfDay value = kDefaultWakeUpTime;
};
using ScopedWakeUpTime = ScopedInstall<InstalledWakeUpTimeSource, FakeWakeUpTimeSource>;

class FakeCurrentPetSource final : public CurrentPetSource {
 public:
  std::optional<std::string> currentPetName() const override { return name; }
  std::optional<rt::DateTime> currentPetBirthDate() const override { return birthDate; }
  std::optional<std::string> currentPetGrowthStage() const override { return growthStage; }
  std::optional<std::string> name;  // none: no pet
  std::optional<rt::DateTime> birthDate;
  std::optional<std::string> growthStage;
};
using ScopedCurrentPet = ScopedInstall<InstalledCurrentPetSource, FakeCurrentPetSource>;

class FakeUserBirthdaySource final : public UserBirthdaySource {
 public:
  std::optional<rt::DateTime> birthdayDate() const override { return birthday; }
  std::optional<rt::DateTime> birthday;
};
using ScopedUserBirthday = ScopedInstall<InstalledUserBirthdaySource, FakeUserBirthdaySource>;

// Holds the time-zone settings in memory, as the settings store would.
class FakeTimeZoneSettings final : public TimeZoneSettings {
 public:
  std::string staffTimeZoneOverride() const override { return staffOverride; }
  std::string lastSeenTimeZone() const override { return lastSeen; }
  rt::Future<void> saveLastSeenTimeZone(std::string zoneName) override {
    lastSeen = std::move(zoneName);
    return rt::Future<void>::value();
  }
  std::vector<TimeZoneSwitch> timeZoneSwitchEvents() const override { return events; }
  rt::Future<void> saveTimeZoneSwitchEvents(std::vector<TimeZoneSwitch> newEvents) override {
    events = std::move(newEvents);
    return rt::Future<void>::value();
  }
  std::string staffOverride;
  std::string lastSeen;
  std::vector<TimeZoneSwitch> events;
};
using ScopedTimeZoneSettings = ScopedInstall<InstalledTimeZoneSettings, FakeTimeZoneSettings>;

class FakeGoalCacheInvalidator final : public GoalCacheInvalidator {
 public:
  void clearGoalCache() override { ++clears; }
  int clears = 0;
};
using ScopedGoalCacheInvalidator = ScopedInstall<InstalledGoalCacheInvalidator, FakeGoalCacheInvalidator>;

class FakeLocationSettings final : public LocationSettings {
 public:
  std::string debugCountryOverride() const override { return countryOverride; }
  std::string country() const override { return storedCountry; }
  rt::Future<void> saveCountry(std::string value) override {
    storedCountry = std::move(value);
    saves.push_back("country");
    return rt::Future<void>::value();
  }
  std::map<std::string, std::string> userLocation() const override { return location; }
  rt::Future<void> saveUserLocation(std::map<std::string, std::string> value) override {
    location = std::move(value);
    saves.push_back("userLocation");
    return rt::Future<void>::value();
  }
  std::string countryOverride;
  std::string storedCountry;
  std::map<std::string, std::string> location;
  std::vector<std::string> saves;  // the settings written, in order
};
using ScopedLocationSettings = ScopedInstall<InstalledLocationSettings, FakeLocationSettings>;

// The unseeded generator, answering queued values in order (then throwing: a test that draws more than it
// scripted has a fault to show). nextInt takes queued ints when there are any, else floor(double × max).
class ScriptedRandomSource final : public RandomSource {
 public:
  double nextDouble() override {
    std::lock_guard lock(_mutex);
    if (doubles.empty()) throw std::logic_error("ScriptedRandomSource: no double left");
    double v = doubles.front();
    doubles.pop_front();
    return v;
  }
  int nextInt(int max) override {
    std::lock_guard lock(_mutex);
    if (!ints.empty()) {
      int v = ints.front();
      ints.pop_front();
      if (v < 0 || v >= max) throw std::logic_error("ScriptedRandomSource: scripted int out of range");
      return v;
    }
    if (doubles.empty()) throw std::logic_error("ScriptedRandomSource: no value left");
    double v = doubles.front();
    doubles.pop_front();
    return static_cast<int>(v * max);
  }
  std::deque<double> doubles;
  std::deque<int> ints;

 private:
  std::mutex _mutex;
};
using ScopedRandomSource = ScopedInstall<InstalledRandomSource, ScriptedRandomSource>;

}  // namespace direra::testing
