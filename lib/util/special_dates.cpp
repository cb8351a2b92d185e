#include "lib/util/special_dates.h"

#include "lib/util/current_pet_source.h"

namespace direra {
namespace {

bool sameMonthAndDay(const rt::DateTime& a, const rt::DateTime& b) {
  return a.month() == b.month() && a.day() == b.day();
}

}  // namespace

bool isPetBirthday(const rt::DateTime& date) {
  const auto born = InstalledCurrentPetSource::get()->currentPetBirthDate();
  return born && date.year() > born->year() && sameMonthAndDay(date, *born);
}

bool isUserBirthday(const rt::DateTime& date) {
  const auto birthday = InstalledUserBirthdaySource::get()->birthdayDate();
  return birthday && sameMonthAndDay(date, *birthday);
}

bool isUserHalfBirthday(const rt::DateTime& date) {
  const auto birthday = InstalledUserBirthdaySource::get()->birthdayDate();
  if (!birthday) return false;
  const int month = (birthday->month() + 6 - 1) % 12 + 1;
  return sameMonthAndDay(date, rt::DateTime(birthday->year(), month, birthday->day()));
}

bool isSpecialDate(const rt::DateTime& date) {
  return isUserBirthday(date) || (date.month() == 1 && date.day() == 1);
}

}  // namespace direra
