#include "lib/data/hive/settings_recovery.h"

#include <stdexcept>

#include "lib/data/hive/hive_neighbours.h"
#include "lib/logging/log.h"
#include "lib/server/neighbours/analytics.h"
#include "lib/util/datetime.h"

namespace direra {

namespace {

std::string ymd(const rt::DateTime& d) { return MarluneDate::fromDateTime(d).toDateString(); }

}  // namespace

bool isUserInSettingRecoveryMode() {
  auto sources = InstalledHiveDataSources::get();
  auto join = sources->joinDate();
  std::optional<rt::DateTime> joinMidnight;
  if (join) joinMidnight = join->toDateTime();
  auto oldest = sources->oldestWellnessDate();
  if (sources->lastSeenAppReviewModal()) return false;
  if (!sources->newestPetBirthDate() || !oldest) return false;
  if (!joinMidnight || !joinMidnight->isAfter(*oldest)) return false;
  const std::string message = "Expected oldest wellness day to be after join date " + joinMidnight->toString() +
                              " but got " + oldest->toString() + ".";
  Logger::e(std::make_exception_ptr(std::runtime_error(message)), message, "settings recovery mode");
  logUserAction("settings_recovery_mode", "unknown",
                {{"join_date", ymd(*joinMidnight)}, {"oldest_day_data", ymd(*oldest)}});
  return true;
}

void recoverUserSettingData() {
  auto sources = InstalledHiveDataSources::get();
  auto birth = sources->newestPetBirthDate();
  if (!birth) throw std::logic_error("settings recovery needs a pet");
  auto oldest = sources->oldestWellnessDate();
  rt::DateTime day = (oldest && oldest->isBefore(*birth)) ? *oldest : *birth;
  rt::unawaited(sources->saveJoinDate(MarluneDate::fromDateTime(day)));
  sources->trackNewestBirdPet();
  auto today = getTodaysDate();
  rt::unawaited(sources->saveLastSeenAppReviewModal(today));
  rt::unawaited(sources->saveNuxDate(today));
  rt::unawaited(sources->saveNuxVersion(1));
}

}  // namespace direra
