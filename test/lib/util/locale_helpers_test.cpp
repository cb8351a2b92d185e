#include "lib/util/locale_helpers.h"

#include <gtest/gtest.h>

#include "test/support/fake_async.h"
#include "test/support/fake_util_sources.h"

namespace direra {
namespace {

TEST(PhoneNumberTest, NormalisesToTheInternationalForm) {
  struct Case {
    const char* input;
    const char* expected;
  };
  const Case cases[] = {
      {"+1 (415) 555-2671", "+14155552671"},      // already international
      {"(415) 555-2671", "+14155552671"},         // ten digits: North American
      {"1-415-555-2671", "+14155552671"},         // eleven starting with 1
      {"+44 20 7946 0958", "+442079460958"},
      {"+49 (0)30 1234567", "+49301234567"},      // the trunk zero is dropped
      {"+81 3-1234-5678", "+81312345678"},
      {"4155552671", "+14155552671"},
      {"+1 415 555 2671 ext. 12", "+14155552671"},  // too long once cleaned; the given text reads with its extension
      {"hello", "hello"},                         // nothing to read: unchanged
      {"", ""},
      {"12", "12"},
      {"+", "+"},
  };
  for (const Case& c : cases) EXPECT_EQ(getNormalizePhoneNumber(c.input), c.expected) << c.input;
}

class LocationTest : public ::testing::Test {
 protected:
  rt::testing::FakeAsync _fa;
  testing::ScopedLocationSettings _settings;
};

TEST_F(LocationTest, CurrentCountryPrefersTheStaffOverride) {
  EXPECT_EQ(getCurrentCountry(), "");
  _settings->storedCountry = "US";
  EXPECT_EQ(getCurrentCountry(), "US");
  _settings->countryOverride = "CA";
  EXPECT_EQ(getCurrentCountry(), "CA");
  EXPECT_EQ(countryNameForCode("US"), "United States");
  EXPECT_EQ(countryNameForCode("DE"), "Germany");
  EXPECT_EQ(countryNameForCode("QQ"), "QQ");
  EXPECT_EQ(countryNameForCode("Canada"), "Canada");
}

TEST_F(LocationTest, SavingALocationStoresItsCountryAfterIt) {
  _fa.run(saveUserLocation({{"country", "DE"}, {"city", "Berlin"}}));
  EXPECT_EQ(getUserLocation().at("city"), "Berlin");
  EXPECT_EQ(getCurrentCountry(), "DE");
  EXPECT_EQ(_settings->saves, (std::vector<std::string>{"userLocation", "country"}));

  _fa.run(saveUserLocation({{"country", ""}, {"city", "Paris"}}));
  EXPECT_EQ(getCurrentCountry(), "DE");  // an empty country changes nothing
  _fa.run(saveUserLocation({{"city", "Rome"}}));
  EXPECT_EQ(_settings->saves.size(), 4u);
}

}  // namespace
}  // namespace direra
