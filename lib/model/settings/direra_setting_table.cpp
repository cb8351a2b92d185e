// The configuration of every setting key, expanded from the key list: storage name, value type, box, default
// and codec override.
#include <algorithm>
#include <iterator>

#include "lib/model/settings/direra_settings_manager.h"

// Strips the parentheses that keep the commas of a type or an argument list inside one macro argument.
#define DIRERA_SETTING_UNPAREN(...) __VA_ARGS__

namespace direra {

namespace {

constexpr std::string_view kNames[] = {
#define DIRERA_SETTING(key, ...) #key,
#define DIRERA_RETIRED_SETTING(key) #key,
#include "lib/model/settings/direra_setting_keys.def"
#undef DIRERA_SETTING
#undef DIRERA_RETIRED_SETTING
};
static_assert(std::size(kNames) == kDireraSettingTypeCount);

constexpr bool kConfigured[] = {
#define DIRERA_SETTING(key, ...) true,
#define DIRERA_RETIRED_SETTING(key) false,
#include "lib/model/settings/direra_setting_keys.def"
#undef DIRERA_SETTING
#undef DIRERA_RETIRED_SETTING
};
static_assert(std::size(kConfigured) == kDireraSettingTypeCount);
static_assert(std::is_partitioned(std::begin(kConfigured), std::end(kConfigured), [](bool c) { return c; }),
              "retired keys come after every configured key");

}  // namespace

std::string_view direraSettingTypeName(DireraSettingType key) {
  auto i = static_cast<size_t>(key);
  return i < std::size(kNames) ? kNames[i] : std::string_view("unknown");
}

namespace {

template <class T>
void standard(DireraSettingsManager::ConfigMap& map, DireraSettingType key, std::string storageName,
              std::function<T()> defaultValue, std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder = {}) {
  map[static_cast<size_t>(key)] =
      MarluneSettingConfig<T>::standard(std::move(defaultValue), std::move(storageName), std::move(overrideEncoder));
}

template <class T>
void encrypted(DireraSettingsManager::ConfigMap& map, DireraSettingType key, std::string storageName,
               std::function<T()> defaultValue, std::shared_ptr<const HiveDataEncoder<T>> overrideEncoder = {}) {
  map[static_cast<size_t>(key)] =
      MarluneSettingConfig<T>::encrypted(std::move(defaultValue), std::move(storageName), std::move(overrideEncoder));
}

// topBulletNotSelectedDates declares an instance of its own with the shared functions.
std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<rt::DateTime>>>> ownStringDateTimeListMapEncoder() {
  return std::make_shared<HiveDataEncoder<std::map<std::string, std::vector<rt::DateTime>>>>(*stringDateTimeListMapEncoder());
}

}  // namespace

DireraSettingsManager::ConfigMap direraSettingsConfigMap() {
  DireraSettingsManager::ConfigMap map(kDireraSettingTypeCount);
  using K = DireraSettingType;
#define DIRERA_SETTING(key, storageName, box, type, defaultArgs, ...)                                             \
  box<DIRERA_SETTING_UNPAREN type>(                                                                                \
      map, K::key, storageName, [] { return DIRERA_SETTING_UNPAREN type defaultArgs; } __VA_OPT__(, __VA_ARGS__));
#define DIRERA_RETIRED_SETTING(key)
#include "lib/model/settings/direra_setting_keys.def"
#undef DIRERA_SETTING
#undef DIRERA_RETIRED_SETTING
  return map;
}

}  // namespace direra
