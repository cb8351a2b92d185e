// What the user-state sync asks of subsystems built elsewhere: the item inventory, the referral data, the
// onboarding status and the goal repository. Each starts as a null implementation.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "lib/util/installed.h"
#include "platform/runtime/date_time.h"
#include "platform/runtime/future.h"

namespace direra {

// Where an owned item came from.
struct ItemProvenance {
  std::string source;     // "nux" for the items granted at start-up
  rt::DateTime timestamp;  // UTC
};

// The item inventory (owned by the item model).
class ItemInventory {
 public:
  virtual ~ItemInventory() = default;
  virtual rt::Future<void> addNewItemIdToInventory(std::string itemId, ItemProvenance provenance) = 0;
  virtual rt::Future<void> maybeBackfillPetEvolutionInventory() = 0;
};

// No inventory yet: nothing is kept.
class NullItemInventory final : public ItemInventory {
 public:
  rt::Future<void> addNewItemIdToInventory(std::string, ItemProvenance) override { return rt::Future<void>::value(); }
  rt::Future<void> maybeBackfillPetEvolutionInventory() override { return rt::Future<void>::value(); }
};

using InstalledItemInventory = Installed<ItemInventory, NullItemInventory>;

// The referral data kept from the cloud (owned by finding and inviting friends).
class ReferralDataSync {
 public:
  virtual ~ReferralDataSync() = default;
  virtual rt::Future<void> updateReferralDataFromFirestore() = 0;
};

class NullReferralDataSync final : public ReferralDataSync {
 public:
  rt::Future<void> updateReferralDataFromFirestore() override { return rt::Future<void>::value(); }
};

using InstalledReferralDataSync = Installed<ReferralDataSync, NullReferralDataSync>;

// Whether onboarding is complete (owned by onboarding).
class NuxStatus {
 public:
  virtual ~NuxStatus() = default;
  virtual bool isNuxCompleted() = 0;
};

class NullNuxStatus final : public NuxStatus {
 public:
  bool isNuxCompleted() override { return false; }
};

using InstalledNuxStatus = Installed<NuxStatus, NullNuxStatus>;

// How many goal records the goal repository holds (owned by the bullet store).
class BulletRepositoryCount {
 public:
  virtual ~BulletRepositoryCount() = default;
  // None while the goal box is not served by the repository.
  virtual std::optional<int64_t> bulletRepositoryCount() = 0;
};

class NullBulletRepositoryCount final : public BulletRepositoryCount {
 public:
  std::optional<int64_t> bulletRepositoryCount() override { return std::nullopt; }
};

using InstalledBulletRepositoryCount = Installed<BulletRepositoryCount, NullBulletRepositoryCount>;

}  // namespace direra
