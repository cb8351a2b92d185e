// The key of the encrypted settings box: 32 bytes written as 64 hex digits under SECURE_SETTINGS_KEY in the app's
// configuration (the machine's environment file, created at set-up), never a constant of the code.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace direra {

inline constexpr std::string_view kSecureSettingsKeyName = "SECURE_SETTINGS_KEY";

// Throws std::runtime_error when the key is missing or is not 64 hex digits (the message never shows the value).
std::array<uint8_t, 32> secureSettingsKey();

}  // namespace direra
