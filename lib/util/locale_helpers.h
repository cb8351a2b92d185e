// Where the user is: the country the app answers for (with the staff override), the location the server's
// look-up gave, and phone numbers in one international form so the same number always matches.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "lib/util/installed.h"
#include "platform/runtime/future.h"

namespace direra {

// The location settings: debugCountryOverride (staff), country (an ISO 3166 code) and userLocation
// (field name → value). Empty texts and maps are unset.
class LocationSettings {
 public:
  virtual ~LocationSettings() = default;
  virtual std::string debugCountryOverride() const = 0;
  virtual std::string country() const = 0;
  virtual rt::Future<void> saveCountry(std::string country) = 0;
  virtual std::map<std::string, std::string> userLocation() const = 0;
  virtual rt::Future<void> saveUserLocation(std::map<std::string, std::string> location) = 0;
};

class NullLocationSettings final : public LocationSettings {
 public:
  std::string debugCountryOverride() const override { return {}; }
  std::string country() const override { return {}; }
  rt::Future<void> saveCountry(std::string) override { return rt::Future<void>::value(); }
  std::map<std::string, std::string> userLocation() const override { return {}; }
  rt::Future<void> saveUserLocation(std::map<std::string, std::string>) override { return rt::Future<void>::value(); }
};

using InstalledLocationSettings = Installed<LocationSettings, NullLocationSettings>;

// The ISO country code: the staff override when set, else the stored country ("" when unknown).
std::string getCurrentCountry();
// The English name of an ISO country code ("US" → "United States"); the code itself when unknown.
std::string countryNameForCode(std::string_view code);
// The user's location fields ("country", ...); empty when unknown.
std::map<std::string, std::string> getUserLocation();
// Saves the location, then, when its "country" is a non-empty text, that country as the current one.
rt::Future<void> saveUserLocation(std::map<std::string, std::string> location);

// The international form ("+" country code and national number, no separators) of a phone number as people
// type it; the text unchanged when no reading of it is a possible number. Never throws.
//   1. Everything but digits and "+" removed.
//   2. Starting with "+": read as is.
//   3. Else ten characters are read with "+1" in front, eleven starting with "1" with "+".
//   4. Else the given text, then the given text with "+1" in front.
std::string getNormalizePhoneNumber(std::string_view text);

}  // namespace direra
