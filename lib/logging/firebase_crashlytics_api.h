// The crash reporter's two functions as the logging facade reaches them: registered once in getIt by the
// cloud-services start-up step, after crash collection is switched on. Until then the facade skips the reporter.
#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace cloud {
class CrashReporter;
}

namespace direra {

struct FirebaseCrashlyticsAPI {
  using RecordError = std::function<void(std::exception_ptr error, std::optional<std::string> stackTrace,
                                         std::optional<std::string> reason, std::vector<std::string> information,
                                         std::optional<bool> printDetails, bool fatal)>;
  using Log = std::function<void(const std::string& line)>;

  RecordError recordError;
  Log log;

  // Both functions bound to `reporter`, which must outlive the registration.
  static std::shared_ptr<FirebaseCrashlyticsAPI> boundTo(cloud::CrashReporter& reporter);
};

}  // namespace direra
