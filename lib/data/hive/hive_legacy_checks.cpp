#include "lib/data/hive/hive_legacy_checks.h"

#include <typeindex>
#include <utility>
#include <vector>

#include "lib/data/hive/hive_initializer.h"
#include "lib/data/hive/hive_neighbours.h"
#include "lib/data/marlune/legacy/legacy_records.h"
#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/data/sql/neighbours/staff_status.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/model/settings/settings_boxes.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/analytics.h"
#include "lib/util/random.h"

namespace direra {

std::optional<std::string> checkValueUsesDeprecatedType(const boxstore::Value& value) {
  using K = boxstore::Value::Kind;
  switch (value.kind()) {
    case K::object: {
      static const std::vector<std::pair<std::type_index, const char*>> kLegacy = {
          {typeid(DireraUsage), "DireraUsage"},
          {typeid(CountTracking), "CountTracking"},
          {typeid(Sleep), "Sleep"},
          {typeid(JoyCardEvent), "JoyCardEvent"},
          {typeid(Month), "Month"},
          {typeid(Obstacle), "Obstacle"},
          {typeid(CollectedBird), "CollectedBird"},
          {typeid(AreaDeprecated), "AreaDeprecated"},
          {typeid(JoyCardCategoryType), "JoyCardCategoryType"},
          {typeid(BirdRarity), "BirdRarity"},
          {typeid(CountTrackingType), "CountTrackingType"}};
      for (const auto& [type, name] : kLegacy) {
        if (value.asObject().type == type) return std::string(name);
      }
      return std::nullopt;
    }
    case K::list:
      for (const auto& item : value.asList()) {
        if (auto hit = checkValueUsesDeprecatedType(item)) return hit;
      }
      return std::nullopt;
    case K::textMap:
      for (const auto& [k, v] : value.asTextMap()) {
        if (auto hit = checkValueUsesDeprecatedType(v)) return hit;
      }
      return std::nullopt;
    case K::valueMap:
      for (const auto& [k, v] : value.asValueMap()) {
        if (auto hit = checkValueUsesDeprecatedType(k)) return hit;
      }
      for (const auto& [k, v] : value.asValueMap()) {
        if (auto hit = checkValueUsesDeprecatedType(v)) return hit;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

rt::Future<void> checkForSettingsUsingDeprecatedTypes() {
  nlohmann::ordered_json byBox = nlohmann::ordered_json::object();
  for (auto name : {kSettingsBoxName, kSecureSettingsBoxName}) {
    auto box = std::dynamic_pointer_cast<boxstore::Box>(HiveInitializer::instance()->openBoxNamed(std::string(name)));
    if (!box) continue;
    auto keys = nlohmann::ordered_json::array();
    for (const auto& key : box->keys()) {
      const boxstore::Value* stored = box->find(key);
      if (stored && checkValueUsesDeprecatedType(*stored)) keys.push_back(key.toString());
    }
    if (!keys.empty()) byBox[std::string(name)] = keys;
  }
  if (byBox.empty()) co_return;
  InstalledAnalytics::get()->logEvent("delete_deprecated_settings",
                                      {{"accountId", getAccountIdSafely()}, {"removed_settings_by_box", byBox}});
  auto send = logEventToRizizerodado("delete_deprecated_settings", {{"removed_settings_by_box", byBox}},
                                     RizizerodadoLogLevel::INFO);
  co_await send;
}

rt::Future<void> setCanIgnoreDeprecatedBoxes(int percent) {
  bool value = false;
  if (percent >= 0) {
    auto staff = isEmployeeAccountSafely();
    bool isStaff = co_await staff;
    if (isStaff) {
      value = true;
    } else {
      value = static_cast<int>(stableStringHash(getAccountIdSafely()) % 100) < percent;
    }
  }
  auto prefs = sharedPreferences();
  auto defaults = co_await prefs;
  defaults->setBool("canIgnoreDeprecatedBoxes", value);
}

void checkHiveBoxContent() {
  try {
    auto neighbours = InstalledHiveLaunchNeighbours::get();
    (void)neighbours->unreadMailCountToday();
    (void)neighbours->unclaimedReferralCount();
  } catch (...) {
    Logger::e(std::current_exception(), "checkHiveBoxContent failed: " + vexa::errorText(std::current_exception()),
              "Hive");
  }
}

}  // namespace direra
