#include "platform/host/platform_facts.h"

#include <gtest/gtest.h>

#include <regex>
#include <stdexcept>

namespace host {
namespace {

TEST(PlatformFacts, ThePhonesAnswersUntilReplaced) {
  auto device = readDeviceFacts();
  EXPECT_EQ(device.systemVersion, "17.5");
  if (device.identifierForVendor) {
    EXPECT_TRUE(std::regex_match(*device.identifierForVendor,
                                 std::regex("[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}")));
    EXPECT_EQ(readDeviceFacts().identifierForVendor, device.identifierForVendor);  // stable
  }
  EXPECT_EQ(readPackageInfo().buildNumber, builtPackageInfo().buildNumber);

  auto previous = setPackageInfoReader([] { return PackageInfo{"1.0", std::nullopt}; });
  EXPECT_FALSE(previous);  // the default was in place
  EXPECT_EQ(readPackageInfo().version, "1.0");
  EXPECT_EQ(readPackageInfo().buildNumber, std::nullopt);
  setDeviceFactsReader([]() -> DeviceFacts { throw std::runtime_error("unreadable"); });
  EXPECT_THROW(readDeviceFacts(), std::runtime_error);

  setPackageInfoReader({});
  setDeviceFactsReader({});
  EXPECT_EQ(readPackageInfo().version, builtPackageInfo().version);
  EXPECT_EQ(readDeviceFacts().machineIdentifier, "iPhone15,2");
}

}  // namespace
}  // namespace host
