#include "lib/app/device/device_facts.h"

#include <gtest/gtest.h>

#include "platform/runtime/date_time.h"
#include "test/support/fake_async.h"
#include "test/support/fake_platform_facts.h"
#include "test/support/fake_server_event_log.h"
#include "test/support/fake_staff_status.h"
#include "test/support/log_capture.h"

namespace direra {
namespace {

TEST(DeviceFacts, MinimumSystemVersion) {
  testing::ScopedDeviceFacts device;
  struct Case {
    const char* version;
    int major;
    bool meets;
  };
  for (const auto& c : std::vector<Case>{{"17", 17, true},
                                         {"17", 18, false},
                                         {"17.5", 16, true},
                                         {"17.5.1", 17, true},
                                         {"16.7", 17, false},
                                         {"18.-1", 18, false}}) {
    device->systemVersion = c.version;
    EXPECT_EQ(meetsMinIOSVersion(c.major), c.meets) << c.version << " vs " << c.major;
  }
  for (const char* bad : {"", "17.x", "beta"}) {
    device->systemVersion = bad;
    EXPECT_THROW(meetsMinIOSVersion(17), rt::FormatException) << bad;
  }
}

TEST(DeviceFacts, NamesAndTheDeviceRecord) {
  testing::ScopedDeviceFacts device({"iPhone16,1", "iPhone 15 Pro", "17.2", "ABC"});
  testing::ScopedPackageInfo package({"3.4.0", std::nullopt});
  EXPECT_TRUE(isIOS());
  EXPECT_FALSE(isAndroid());
  EXPECT_EQ(getDeviceModelName(), "iPhone16,1");
  EXPECT_EQ(getOSVersionName(), "iOS (17.2)");
  EXPECT_EQ(getCurrentDeviceInfo().toJson().dump(),
            R"j({"model":"iPhone 15 Pro","platform":"iOS","osVersion":"17.2","appVersion":"3.4.0 (n/a)"})j");
  device.setFails(true);
  EXPECT_EQ(getDeviceModelNameSafely(), "");
  EXPECT_THROW(getDeviceModelName(), std::runtime_error);
}

TEST(DeviceFacts, StaffDeviceIdReport) {
  rt::testing::FakeAsync fa;
  testing::ScopedDeviceFacts device;
  testing::ScopedFakeServerEventLog events;
  testing::ScopedFakeStaffStatus staff;

  fa.run(maybeLogEmployeeDeviceId());  // not staff: nothing sent
  EXPECT_TRUE(events.log->events.empty());

  staff.status->employee = true;
  device->identifierForVendor = std::nullopt;
  fa.run(maybeLogEmployeeDeviceId());
  device->identifierForVendor = "6F1C2A34-0000-4000-8000-000000000001";
  fa.run(maybeLogEmployeeDeviceId());
  auto sent = events.log->named("employee_device_check");
  ASSERT_EQ(sent.size(), 2u);
  EXPECT_EQ(sent[0].properties["device_id"], "unknown_ios");
  EXPECT_EQ(sent[1].properties["device_id"], "6F1C2A34-0000-4000-8000-000000000001");
  EXPECT_EQ(sent[0].level, RizizerodadoLogLevel::DEBUG);

  test_support::LogCapture logs;
  staff.status->failure = std::make_exception_ptr(std::runtime_error("staff check failed"));
  fa.run(maybeLogEmployeeDeviceId());
  auto records = logs.handler->recordsContaining("Failed to log employee device id");
  ASSERT_EQ(records.size(), 1u);
  EXPECT_TRUE(records[0].hasError);
}

}  // namespace
}  // namespace direra
