#include "lib/app/startup/user_state.h"

#include <exception>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/app/startup/user_state_neighbours.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/server/neighbours/analytics.h"
#include "lib/util/current_pet_source.h"
#include "lib/util/datetime.h"
#include "lib/util/marlune_date.h"
#include "lib/util/number_format.h"
#include "platform/host/platform_facts.h"

namespace direra {

namespace {

using K = DireraSettingType;
DireraSettingsManager& settings() { return direraSettingsManager(); }

// Read here from the settings themselves, so the steps never depend on which build-number source is installed.
std::string cachedCurrentBuildNum() { return settings().getSetting<std::string>(K::currentBuildNum); }

}  // namespace

// ---- Package information ----

std::optional<std::string> packageInfoBuildNumberIfMobileApp() { return host::readPackageInfo().buildNumber; }

std::optional<std::string> packageInfoVersionIfMobileApp() { return host::readPackageInfo().version; }

std::optional<std::string> packageInfoBuildNumberSafely() {
  try {
    return packageInfoBuildNumberIfMobileApp();
  } catch (...) {
    return std::nullopt;
  }
}

std::optional<std::string> getRawCurrentBuildNumber() { return packageInfoBuildNumberIfMobileApp(); }

std::string getDireraVersion() {
  auto info = host::readPackageInfo();
  if (!info.version || !info.buildNumber) return "Direra web";
  return "Direra v" + *info.version + " (" + *info.buildNumber + ")";
}

// ---- Build numbers ----

int64_t getCachedCurrentBuildNumberInt() { return tryParseInt(cachedCurrentBuildNum()).value_or(0); }

std::string getJoinBuildNumString() { return settings().getSetting<std::string>(K::joinBuildNum); }

int64_t getJoinBuildNum() { return tryParseInt(getJoinBuildNumString()).value_or(0); }

rt::Future<void> maybeSaveCurrentBuildNum() {
  auto current = getRawCurrentBuildNumber();
  if (current && *current != cachedCurrentBuildNum()) {
    rt::unawaited(settings().saveSetting<std::string>(K::currentBuildNum, *current));
  }
  return rt::Future<void>::value();
}

rt::Future<void> maybeSaveJoinBuildNum() {
  if (!getJoinBuildNumString().empty()) co_return;
  auto current = getRawCurrentBuildNumber();
  if (!current) co_return;
  auto save = settings().saveSetting<std::string>(K::joinBuildNum, *current);
  co_await save;
}

// ---- The user-state sync ----

rt::DateTime fallbackDateLoggingCutoff() { return rt::DateTime(2024, 3, 21); }

void syncUserState() {
  rt::unawaited(maybeSaveJoinDate());
  rt::unawaited(maybeGiveYellowBeakItem());
  rt::unawaited(InstalledReferralDataSync::get()->updateReferralDataFromFirestore());
  rt::unawaited(InstalledItemInventory::get()->maybeBackfillPetEvolutionInventory());
}

rt::Future<void> maybeSaveJoinDate() {
  if (settings().getSetting<std::optional<MarluneDate>>(K::joinDate)) co_return;
  auto pet = InstalledCurrentPetSource::get();
  const bool hasPet = pet->currentPetName().has_value();
  auto birth = hasPet ? pet->currentPetBirthDate() : std::nullopt;
  const rt::DateTime now = getCurrentTime();
  const rt::DateTime joinMoment = birth.value_or(now);

  if (now.isAfter(fallbackDateLoggingCutoff())) {
    nlohmann::ordered_json properties{
        {"new_value", joinMoment.toString()},
        {"did_use_fallback", birth.has_value()},
        {"is_nux_complete", InstalledNuxStatus::get()->isNuxCompleted()},
        {"has_hatched_birdpet", hasPet},
        {"num_bullets", InstalledBulletRepositoryCount::get()->bulletRepositoryCount().value_or(0)},
    };
    logUserAction("null_join_date", "unknown", std::move(properties));
  }

  std::vector<rt::Future<void>> saves;
  saves.push_back(settings().saveSetting<std::optional<MarluneDate>>(K::joinDate, MarluneDate::fromDateTime(joinMoment)));
  saves.push_back(settings().saveSetting<int64_t>(K::joinHour, joinMoment.hour()));
  auto both = rt::wait(std::move(saves));
  co_await both;
}

rt::Future<void> maybeGiveYellowBeakItem() {
  if (settings().getSetting<bool>(K::hasGivenYellowBeakItem)) co_return;
  auto pet = InstalledCurrentPetSource::get();
  if (!pet->currentPetName()) co_return;
  // A pet still in the baby stage gets it at a later sync, once it has grown.
  if (pet->currentPetGrowthStage().value_or("baby") == "baby") co_return;
  auto saved = settings().saveSetting<bool>(K::hasGivenYellowBeakItem, true);
  co_await saved;
  auto added = InstalledItemInventory::get()->addNewItemIdToInventory(
      kYellowBeakItemId, ItemProvenance{"nux", getCurrentTime({.inUtc = true})});
  co_await added;
}

}  // namespace direra
