#include "lib/util/special_dates.h"

#include <gtest/gtest.h>

#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

using rt::DateTime;

TEST(SpecialDatesTest, Birthdays) {
  testing::ScopedCurrentPet pet;
  testing::ScopedUserBirthday user;
  EXPECT_FALSE(isPetBirthday(DateTime(2024, 5, 3)));
  EXPECT_FALSE(isUserBirthday(DateTime(2024, 5, 3)));
  EXPECT_FALSE(isUserHalfBirthday(DateTime(2024, 5, 3)));
  EXPECT_FALSE(isSpecialDate(DateTime(2024, 5, 3)));
  EXPECT_TRUE(isSpecialDate(DateTime(2024, 1, 1, 23)));

  pet->birthDate = DateTime(2023, 5, 3, 14);
  EXPECT_TRUE(isPetBirthday(DateTime(2024, 5, 3)));
  EXPECT_TRUE(isPetBirthday(DateTime(2030, 5, 3, 23, 59)));
  EXPECT_FALSE(isPetBirthday(DateTime(2023, 5, 3)));  // the day it hatched
  EXPECT_FALSE(isPetBirthday(DateTime(2024, 5, 4)));

  struct Case {
    DateTime birthday, date;
    bool birthdayToday, halfBirthdayToday;
  };
  const Case cases[] = {
      {DateTime(1990, 3, 15), DateTime(2024, 3, 15), true, false},
      {DateTime(1990, 3, 15), DateTime(2024, 9, 15), false, true},
      {DateTime(1990, 9, 10), DateTime(2024, 3, 10), false, true},   // wraps past December
      {DateTime(1990, 8, 31), DateTime(2024, 3, 3), false, true},    // 31 February 1990 rolls to 3 March
      {DateTime(1992, 8, 31), DateTime(2024, 3, 2), false, true},    // 31 February 1992, a leap year: 2 March
      {DateTime(1990, 12, 25), DateTime(2024, 6, 25), false, true},
      {DateTime(1990, 3, 15), DateTime(2024, 3, 16), false, false},
  };
  for (const Case& c : cases) {
    user->birthday = c.birthday;
    EXPECT_EQ(isUserBirthday(c.date), c.birthdayToday) << c.birthday.toString() << " / " << c.date.toString();
    EXPECT_EQ(isUserHalfBirthday(c.date), c.halfBirthdayToday) << c.birthday.toString() << " / " << c.date.toString();
    EXPECT_EQ(isSpecialDate(c.date), c.birthdayToday);
  }
}

}  // namespace
}  // namespace direra
