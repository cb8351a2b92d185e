// The app-wide settings manager over every setting key of the app, and the defaults that are worked out at the
// moment of the read.
#pragma once

#include <functional>
#include <memory>

#include "lib/model/settings/direra_setting_type.h"
#include "lib/model/settings/neighbours/setting_value_types.h"
#include "lib/model/settings/per_key_setting_codecs.h"
#include "lib/model/settings/settings_core.h"

namespace direra {

using DireraSettingsManager = SettingsManager<DireraSettingType, DireraSettingTypeTraits>;

// The configuration of every configured key (retired keys have none). Built anew on each call; the app-wide
// manager builds it once.
DireraSettingsManager::ConfigMap direraSettingsConfigMap();

// The app-wide manager, created on first use.
DireraSettingsManager& direraSettingsManager();

// Whether the store-corruption check keeps this setting in its summary (join date and build, onboarding
// version, the balance of stones, the inventory and the sealed time capsules): a landed save or delete of it
// refreshes the summary.
bool shouldResetMetadataForSetting(DireraSettingType key);

// Reports a write the caller skipped because the setting's box was closed ("settings_write_skipped"). The value
// of a key of "secureSettings" is never sent: the key's own box decides, so no caller can forget it.
void logSettingsWriteSkipped(DireraSettingType key, const nlohmann::ordered_json& value,
                             const nlohmann::ordered_json& extras = nlohmann::ordered_json::object());

namespace computedDefaults {
// Join date before 2024-02-05.
bool enableQuizzes();
// Join date before 2023-09-12.
bool shouldShowModalOnExerciseComplete();
// False when visitors are off, else the good-vibes notification setting.
bool challengeUpdatesNotifEnabled();
// "time" for users who joined on or before 2022-12-20, else "standard".
std::string homeGoalsSort();
std::string motivationalContentType();
// Now (debug offset included) in whole milliseconds since the epoch.
int64_t lastServerSyncTimeMs();
int64_t maxStreak();
}  // namespace computedDefaults

// The largest current streak among the stored streak days (owned by the day-record feature); 0 until it is
// installed.
using MaxStreakReader = std::function<int64_t()>;
MaxStreakReader setMaxStreakReader(MaxStreakReader reader);

// The user's join day: the stored joinDate, else the day of the current pet's birth date; none when neither.
std::optional<MarluneDate> getJoinDate();

}  // namespace direra
