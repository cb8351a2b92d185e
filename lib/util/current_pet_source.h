// What the shared helpers need to know of the current pet (owned by the pet feature): its name, which makes
// the seeds of daily picks differ between users, its birth date, for its birthday, and its growth stage.
#pragma once

#include <optional>
#include <string>

#include "lib/util/installed.h"
#include "platform/runtime/date_time.h"

namespace direra {

class CurrentPetSource {
 public:
  virtual ~CurrentPetSource() = default;
  // None when there is no pet.
  virtual std::optional<std::string> currentPetName() const = 0;
  virtual std::optional<rt::DateTime> currentPetBirthDate() const = 0;
  // The stage's name ("baby" and later).
  virtual std::optional<std::string> currentPetGrowthStage() const = 0;
};

class NullCurrentPetSource final : public CurrentPetSource {
 public:
  std::optional<std::string> currentPetName() const override { return std::nullopt; }
  std::optional<rt::DateTime> currentPetBirthDate() const override { return std::nullopt; }
  std::optional<std::string> currentPetGrowthStage() const override { return std::nullopt; }
};

using InstalledCurrentPetSource = Installed<CurrentPetSource, NullCurrentPetSource>;

}  // namespace direra
