#include "lib/app/startup/launch_neighbours.h"

#include "lib/data/sql/neighbours/staff_status.h"

namespace direra {

rt::Future<bool> AccountService::isEmployeeAccountSafely() { return direra::isEmployeeAccountSafely(); }

rt::Future<std::optional<std::string>> AppLinks::getInitialLink() {
  return rt::Future<std::optional<std::string>>::value(std::nullopt);
}

rt::Stream<std::string> AppLinks::linkStream() {
  return rt::StreamController<std::string>::broadcast().stream();
}

rt::Future<std::optional<std::string>> AttributionLaunch::getAdvertisingIdentifier() {
  return rt::Future<std::optional<std::string>>::value(std::nullopt);
}

}  // namespace direra
