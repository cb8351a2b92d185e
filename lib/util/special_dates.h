// Days the app celebrates: the pet's birthday, the user's birthday and half-birthday, New Year's Day.
#pragma once

#include <optional>

#include "lib/util/installed.h"
#include "platform/runtime/date_time.h"

namespace direra {

// The user's birthday (setting birthdayDate); none when unset.
class UserBirthdaySource {
 public:
  virtual ~UserBirthdaySource() = default;
  virtual std::optional<rt::DateTime> birthdayDate() const = 0;
};

class NullUserBirthdaySource final : public UserBirthdaySource {
 public:
  std::optional<rt::DateTime> birthdayDate() const override { return std::nullopt; }
};

using InstalledUserBirthdaySource = Installed<UserBirthdaySource, NullUserBirthdaySource>;

// The month and day of the current pet's birth date in a later year (never the birth date itself); false
// without a pet.
bool isPetBirthday(const rt::DateTime& date);
// The month and day of the user's birthday; false when unset.
bool isUserBirthday(const rt::DateTime& date);
// The month and day of the date built from the birthday's year, its month plus six (wrapping past December)
// and its day, a day past that month's end rolling into the next month; false when unset.
bool isUserHalfBirthday(const rt::DateTime& date);
// The user's birthday or 1 January.
bool isSpecialDate(const rt::DateTime& date);

}  // namespace direra
