#include "lib/logging/firebase_crashlytics_api.h"

#include "platform/cloud/crash_reporter.h"

namespace direra {

std::shared_ptr<FirebaseCrashlyticsAPI> FirebaseCrashlyticsAPI::boundTo(cloud::CrashReporter& reporter) {
  auto api = std::make_shared<FirebaseCrashlyticsAPI>();
  api->recordError = [&reporter](std::exception_ptr error, std::optional<std::string> stackTrace,
                                 std::optional<std::string> reason, std::vector<std::string> information,
                                 std::optional<bool> printDetails, bool fatal) {
    reporter.recordError(std::move(error), std::move(stackTrace),
                         {.reason = std::move(reason),
                          .information = std::move(information),
                          .printDetails = printDetails,
                          .fatal = fatal});
  };
  api->log = [&reporter](const std::string& line) { reporter.log(line); };
  return api;
}

}  // namespace direra
