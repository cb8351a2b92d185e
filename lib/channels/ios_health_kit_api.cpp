#include "lib/channels/ios_health_kit_api.h"

#include <array>

#include "lib/channels/host_api_types.h"
#include "lib/channels/host_enum.h"

namespace direra {
namespace {

constexpr std::array<std::string_view, 6> kObjectTypeNames = {"sleepAnalysis",     "stepCount", "activeEnergyBurned",
                                                              "appleExerciseTime", "vo2Max",    "workout"};
constexpr std::array<std::string_view, 3> kStatusNames = {"unknown", "shouldRequest", "unnecessary"};

}  // namespace

std::string_view toString(IOSHKObjectType type) { return kObjectTypeNames.at(static_cast<size_t>(type)); }
std::string_view toString(IOSHKAuthorizationRequestStatus status) {
  return kStatusNames.at(static_cast<size_t>(status));
}

IOSHealthKitApi::IOSHealthKitApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kIOSHealthKit, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> IOSHealthKitApi::isHealthDataAvailable() {
  return _channel.callNonNull("isHealthDataAvailable").then([](const EncodableValue& v) {
    return replyBool(v, "availability");
  });
}

rt::Future<IOSHKAuthorizationRequestStatus> IOSHealthKitApi::getRequestStatusForAuthorization(
    std::vector<IOSHKObjectType> typesToRead) {
  EncodableList types;
  for (auto t : typesToRead) types.push_back(encodeHostEnum(t, host_tag::kIOSHKObjectType));
  return _channel.callNonNull("getRequestStatusForAuthorization", EncodableList{std::move(types)})
      .then([](const EncodableValue& v) {
        auto status = decodeHostEnum<IOSHKAuthorizationRequestStatus>(v, host_tag::kIOSHKAuthorizationRequestStatus,
                                                                      kStatusNames.size(), "authorisation status");
        if (!status) throw PlatformException("null-error", kNullErrorMessage);
        return *status;
      });
}

}  // namespace direra
