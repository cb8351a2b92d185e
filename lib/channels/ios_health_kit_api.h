// HealthKit through the host app: whether health data is available, and whether authorisation still has to be
// requested for given object types. Enumerations travel as their member index under their codec tag.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "lib/channels/host_api_channel.h"

namespace direra {

// Wire orders; never reorder.
enum class IOSHKObjectType { sleepAnalysis, stepCount, activeEnergyBurned, appleExerciseTime, vo2Max, workout };
enum class IOSHKAuthorizationRequestStatus { unknown, shouldRequest, unnecessary };
enum class IOSHKQueryOptions { strictStartDate, strictEndDate };
enum class IOSHKSampleSortIdentifier { startDate, endDate };
enum class IOSHKStatisticsOptions { cumulativeSum };

std::string_view toString(IOSHKObjectType type);
std::string_view toString(IOSHKAuthorizationRequestStatus status);

class IOSHealthKitApi {
 public:
  explicit IOSHealthKitApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  rt::Future<bool> isHealthDataAvailable();
  // The host reports HealthKit's own failures with the code "healthkit-error".
  rt::Future<IOSHKAuthorizationRequestStatus> getRequestStatusForAuthorization(std::vector<IOSHKObjectType> typesToRead);

 private:
  HostApiChannel _channel;
};

}  // namespace direra
