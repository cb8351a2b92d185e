// The settings and records the box checks and the settings recovery read, as a test sets them; saves land in the
// same fields and are also recorded by name. Installed while the scope lives.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/data/hive/hive_neighbours.h"

namespace direra::testing {

class FakeHiveDataSources final : public HiveDataSources {
 public:
  int64_t nuxVersion() override { return nux; }
  std::optional<MarluneDate> joinDate() override { return join; }
  std::string joinBuildNum() override { return buildNum; }
  int64_t rainbowStones() override { return stones; }
  int64_t inventorySize() override { return inventory; }
  std::string timeCapsuleText(const std::string& key) override { return capsules.count(key) ? capsules[key] : ""; }
  std::map<std::string, int64_t> untimedQuestsClaimedState() override { return questsClaimed; }
  std::optional<rt::DateTime> lastSeenAppReviewModal() override { return lastSeenReview; }

  rt::Future<void> saveJoinDate(MarluneDate day) override {
    return saved("joinDate", [&] { join = day; });
  }
  rt::Future<void> saveJoinBuildNum(std::string v) override {
    return saved("joinBuildNum", [&] { buildNum = v; });
  }
  rt::Future<void> saveNuxVersion(int64_t v) override {
    return saved("nuxVersion", [&] { nux = v; });
  }
  rt::Future<void> saveRainbowStones(int64_t v) override {
    return saved("rainbowStones", [&] { stones = v; });
  }
  rt::Future<void> saveTimeCapsuleText(std::string key, std::string text) override {
    return saved(key, [&] { capsules[key] = text; });
  }
  rt::Future<void> saveUntimedQuestsClaimedState(std::map<std::string, int64_t> s) override {
    return saved("untimedQuestsClaimedState", [&] { questsClaimed = s; });
  }
  rt::Future<void> saveLastSeenAppReviewModal(rt::DateTime v) override {
    return saved("lastSeenAppReviewModal", [&] { lastSeenReview = v; });
  }
  rt::Future<void> saveNuxDate(rt::DateTime v) override {
    return saved("nuxDate", [&] { nuxDate = v; });
  }

  std::optional<MarluneDate> newestPetHatchDate() override { return hatchDate; }
  std::optional<rt::DateTime> newestPetBirthDate() override { return petBirth; }
  void trackNewestBirdPet() override { ++trackedPets; }
  std::optional<rt::DateTime> oldestWellnessDate() override { return oldestDay; }
  int64_t bulletCount() override { return bullets; }
  int64_t cachedRecordCount(const std::string& typeName) override {
    return counts.count(typeName) ? counts[typeName] : 0;
  }
  // A capsule text "sealed", "opened" (sealed and opened) or anything else (not sealed).
  TimeCapsuleFacts decodeTimeCapsule(const std::string& text) override {
    return {text == "sealed" || text == "opened", text == "opened"};
  }
  std::vector<TieredQuestProgress> tieredSpecialQuests() override { return quests; }

  int64_t nux = 0;
  std::optional<MarluneDate> join;
  std::string buildNum;
  int64_t stones = 0;
  int64_t inventory = 0;
  std::map<std::string, std::string> capsules;
  std::map<std::string, int64_t> questsClaimed;
  std::optional<rt::DateTime> lastSeenReview;
  std::optional<rt::DateTime> nuxDate;
  std::optional<MarluneDate> hatchDate;
  std::optional<rt::DateTime> petBirth;
  int trackedPets = 0;
  std::optional<rt::DateTime> oldestDay;
  int64_t bullets = 0;
  std::map<std::string, int64_t> counts;
  std::vector<TieredQuestProgress> quests;
  std::vector<std::string> saves;

 private:
  template <class F>
  rt::Future<void> saved(const std::string& name, F apply) {
    apply();
    saves.push_back(name);
    return rt::Future<void>::value();
  }
};

class ScopedFakeHiveDataSources {
 public:
  ScopedFakeHiveDataSources() : _previous(InstalledHiveDataSources::set(sources)) {}
  ~ScopedFakeHiveDataSources() { InstalledHiveDataSources::set(_previous); }
  ScopedFakeHiveDataSources(const ScopedFakeHiveDataSources&) = delete;
  ScopedFakeHiveDataSources& operator=(const ScopedFakeHiveDataSources&) = delete;

  FakeHiveDataSources* operator->() { return sources.get(); }
  const std::shared_ptr<FakeHiveDataSources> sources = std::make_shared<FakeHiveDataSources>();

 private:
  std::shared_ptr<HiveDataSources> _previous;
};

}  // namespace direra::testing
