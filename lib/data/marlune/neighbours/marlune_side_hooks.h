// Smaller neighbours the record store calls: the box corruption metadata of tracked types, the recorder of
// first cache builds, and the pet story tracker's derived caches. Each starts as a null implementation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <typeindex>

#include "lib/util/installed.h"

namespace direra {

class HiveMetadataHooks {
 public:
  virtual ~HiveMetadataHooks() = default;
  virtual bool shouldResetMetadataForMarluneObjectType(std::type_index recordType) = 0;
  // Never throws.
  virtual void resetHiveMetadata() = 0;
};

class NullHiveMetadataHooks final : public HiveMetadataHooks {
 public:
  bool shouldResetMetadataForMarluneObjectType(std::type_index) override { return false; }
  void resetHiveMetadata() override {}
};

using InstalledHiveMetadataHooks = Installed<HiveMetadataHooks, NullHiveMetadataHooks>;

class HiveHydrationRecorder {
 public:
  virtual ~HiveHydrationRecorder() = default;
  // Runs `build` (which answers the entry count) and records the first touch of the box's cache.
  virtual void recordFirstTouchOf(const std::string& boxName, const std::function<size_t()>& build, bool fromSql) = 0;
  // Microseconds on the recorder's clock; -1 while the recorder is stopped.
  virtual int64_t nowUs() { return -1; }
  // Adds one settings read (started at `startUs`, from nowUs) to the box's aggregate; ignored while the recorder
  // is stopped or for a negative start. Never throws.
  virtual void recordSettingsRead(const std::string& /*boxName*/, bool /*fromSql*/, int64_t /*startUs*/) {}
};

class NullHiveHydrationRecorder final : public HiveHydrationRecorder {
 public:
  void recordFirstTouchOf(const std::string&, const std::function<size_t()>& build, bool) override { build(); }
};

using InstalledHiveHydrationRecorder = Installed<HiveHydrationRecorder, NullHiveHydrationRecorder>;

class PetStoryTrackerCaches {
 public:
  virtual ~PetStoryTrackerCaches() = default;
  virtual void resetStoryTrackerCaches() = 0;
};

class NullPetStoryTrackerCaches final : public PetStoryTrackerCaches {
 public:
  void resetStoryTrackerCaches() override {}
};

using InstalledPetStoryTrackerCaches = Installed<PetStoryTrackerCaches, NullPetStoryTrackerCaches>;

}  // namespace direra
