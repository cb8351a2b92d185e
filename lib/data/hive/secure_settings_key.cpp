#include "lib/data/hive/secure_settings_key.h"

#include <stdexcept>
#include <string>

#include "lib/config/app_config.h"

namespace direra {

namespace {

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::array<uint8_t, 32> secureSettingsKey() {
  auto text = appConfigValue(kSecureSettingsKeyName);
  if (!text) throw std::runtime_error(std::string(kSecureSettingsKeyName) + " is not configured");
  std::array<uint8_t, 32> key{};
  if (text->size() != key.size() * 2) {
    throw std::runtime_error(std::string(kSecureSettingsKeyName) + " must be 64 hex digits");
  }
  for (size_t i = 0; i < key.size(); ++i) {
    int hi = hexDigit((*text)[2 * i]);
    int lo = hexDigit((*text)[2 * i + 1]);
    if (hi < 0 || lo < 0) throw std::runtime_error(std::string(kSecureSettingsKeyName) + " must be 64 hex digits");
    key[i] = static_cast<uint8_t>(hi * 16 + lo);
  }
  return key;
}

}  // namespace direra
