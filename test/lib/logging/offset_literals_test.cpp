#include "lib/logging/time/offset_literals.h"

#include <gtest/gtest.h>

namespace direra {
namespace {

struct FixedZone {
  rt::Duration value;
  rt::Duration offset() const { return value; }
};

TEST(OffsetLiterals, FormsOfAnOffset) {
  struct Case {
    rt::Duration offset;
    std::string literal, iso, rfc;
  };
  const std::vector<Case> cases = {
      {rt::Duration({.hours = 5, .minutes = 30}), "+05:30", "+05:30", "+0530"},
      {-rt::Duration({.hours = 3, .minutes = 30}), "-03:30", "-03:30", "-0330"},
      {rt::Duration::hours(14), "+14:00", "+14:00", "+1400"},
      {-rt::Duration::minutes(45), "-00:45", "-00:45", "-0045"},
      {rt::Duration::zero(), "+00:00", "Z", "+0000"},
      // Seconds do not count: 30 seconds is zero whole minutes.
      {rt::Duration::seconds(30), "+00:00", "Z", "+0000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.literal);
    EXPECT_EQ(formatOffset(c.offset), c.literal);
    EXPECT_EQ(offsetLiteral(FixedZone{c.offset}), c.literal);
    EXPECT_EQ(iso8601OffsetLiteral(FixedZone{c.offset}), c.iso);
    EXPECT_EQ(rfc2822OffsetLiteral(FixedZone{c.offset}), c.rfc);
  }
}

}  // namespace
}  // namespace direra
