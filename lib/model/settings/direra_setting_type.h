// Every setting key of the app: one member per configured setting, then the retired keys, which have no
// configuration (their stored values are never read again). The keys are listed once, in direra_setting_keys.def.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string_view>

namespace direra {

enum class DireraSettingType : uint16_t {
#define DIRERA_SETTING(key, ...) key,
#define DIRERA_RETIRED_SETTING(key) key,
#include "lib/model/settings/direra_setting_keys.def"
#undef DIRERA_SETTING
#undef DIRERA_RETIRED_SETTING
};

inline constexpr size_t kDireraSettingTypeCount = 0
#define DIRERA_SETTING(key, ...) +1
#define DIRERA_RETIRED_SETTING(key) +1
#include "lib/model/settings/direra_setting_keys.def"
#undef DIRERA_SETTING
#undef DIRERA_RETIRED_SETTING
    ;

inline constexpr size_t kConfiguredDireraSettingCount = 0
#define DIRERA_SETTING(key, ...) +1
#define DIRERA_RETIRED_SETTING(key)
#include "lib/model/settings/direra_setting_keys.def"
#undef DIRERA_SETTING
#undef DIRERA_RETIRED_SETTING
    ;

static_assert(kDireraSettingTypeCount <= std::numeric_limits<uint16_t>::max());

// The member's own name.
std::string_view direraSettingTypeName(DireraSettingType key);

struct DireraSettingTypeTraits {
  static constexpr size_t count = kDireraSettingTypeCount;
  static std::string_view name(DireraSettingType key) { return direraSettingTypeName(key); }
};

}  // namespace direra
