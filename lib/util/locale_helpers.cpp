#include "lib/util/locale_helpers.h"

#include <phonenumbers/logger.h>
#include <phonenumbers/phonenumber.pb.h>
#include <phonenumbers/phonenumberutil.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <optional>

namespace direra {
namespace {

// A possible number read from `text` (no default region: only international forms read), in E.164.
std::optional<std::string> readInternational(const std::string& text) {
  using i18n::phonenumbers::PhoneNumber;
  using i18n::phonenumbers::PhoneNumberUtil;
  const PhoneNumberUtil* util = PhoneNumberUtil::GetInstance();
  PhoneNumber number;
  if (util->Parse(text, "ZZ", &number) != PhoneNumberUtil::NO_PARSING_ERROR) return std::nullopt;
  if (!util->IsPossibleNumber(number)) return std::nullopt;
  std::string formatted;
  util->Format(number, PhoneNumberUtil::E164, &formatted);
  return formatted;
}

}  // namespace

std::string getCurrentCountry() {
  auto settings = InstalledLocationSettings::get();
  std::string override = settings->debugCountryOverride();
  if (!override.empty()) return override;
  return settings->country();
}

std::string countryNameForCode(std::string_view code) {
  if (code.size() != 2) return std::string(code);
  const icu::Locale locale("", std::string(code).c_str());
  icu::UnicodeString name;
  locale.getDisplayCountry(icu::Locale::getEnglish(), name);
  std::string text;
  name.toUTF8String(text);
  // ICU echoes a region it does not know.
  return text.empty() ? std::string(code) : text;
}

std::map<std::string, std::string> getUserLocation() { return InstalledLocationSettings::get()->userLocation(); }

rt::Future<void> saveUserLocation(std::map<std::string, std::string> location) {
  auto settings = InstalledLocationSettings::get();
  std::string country;
  if (auto it = location.find("country"); it != location.end()) country = it->second;
  co_await settings->saveUserLocation(std::move(location));
  if (!country.empty()) co_await settings->saveCountry(std::move(country));
}

std::string getNormalizePhoneNumber(std::string_view text) {
  // The library's own logging goes to stderr; its answers are all we need.
  static const bool quiet = [] {
    i18n::phonenumbers::PhoneNumberUtil::GetInstance()->SetLogger(new i18n::phonenumbers::NullLogger());
    return true;
  }();
  (void)quiet;
  try {
    std::string cleaned;
    for (char c : text) {
      if ((c >= '0' && c <= '9') || c == '+') cleaned.push_back(c);
    }
    std::optional<std::string> read;
    if (cleaned.starts_with("+")) {
      read = readInternational(cleaned);
    } else if (cleaned.size() == 10) {
      read = readInternational("+1" + cleaned);
    } else if (cleaned.size() == 11 && cleaned.starts_with("1")) {
      read = readInternational("+" + cleaned);
    }
    if (!read) read = readInternational(std::string(text));
    if (!read) read = readInternational("+1" + std::string(text));
    return read ? *read : std::string(text);
  } catch (...) {
    return std::string(text);  // never fails: the number stays as given
  }
}

}  // namespace direra
