// Scriptable doubles of what the user-state sync asks of its neighbours: the inventory records what it was
// given, the referral update and the pet-evolution backfill count their calls, onboarding and the goal count
// answer what the test set.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "lib/app/startup/user_state_neighbours.h"
#include "test/support/fake_util_sources.h"

namespace direra::testing {

class FakeItemInventory final : public ItemInventory {
 public:
  rt::Future<void> addNewItemIdToInventory(std::string itemId, ItemProvenance provenance) override {
    added.emplace_back(std::move(itemId), std::move(provenance));
    return rt::Future<void>::value();
  }
  rt::Future<void> maybeBackfillPetEvolutionInventory() override {
    ++backfills;
    return rt::Future<void>::value();
  }
  std::vector<std::pair<std::string, ItemProvenance>> added;
  int backfills = 0;
};
using ScopedItemInventory = ScopedInstall<InstalledItemInventory, FakeItemInventory>;

class FakeReferralDataSync final : public ReferralDataSync {
 public:
  rt::Future<void> updateReferralDataFromFirestore() override {
    ++updates;
    return rt::Future<void>::value();
  }
  int updates = 0;
};
using ScopedReferralDataSync = ScopedInstall<InstalledReferralDataSync, FakeReferralDataSync>;

class FakeNuxStatus final : public NuxStatus {
 public:
  bool isNuxCompleted() override { return completed; }
  bool completed = false;
};
using ScopedNuxStatus = ScopedInstall<InstalledNuxStatus, FakeNuxStatus>;

class FakeBulletRepositoryCount final : public BulletRepositoryCount {
 public:
  std::optional<int64_t> bulletRepositoryCount() override { return count; }
  std::optional<int64_t> count;
};
using ScopedBulletRepositoryCount = ScopedInstall<InstalledBulletRepositoryCount, FakeBulletRepositoryCount>;

}  // namespace direra::testing
