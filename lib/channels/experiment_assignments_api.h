// The experiment assignments mirrored to the host for the extensions, which cannot resolve variants.
#pragma once

#include <string>
#include <vector>

#include "lib/channels/host_api_channel.h"

namespace direra {

struct ExperimentAssignment {
  std::string experimentKey;
  std::string variant;
  EncodableValue encode() const;
  static ExperimentAssignment decode(const EncodableValue& value);
  bool operator==(const ExperimentAssignment&) const = default;
};

class ExperimentAssignmentsApi {
 public:
  explicit ExperimentAssignmentsApi(std::string suffix = "", std::shared_ptr<host::BinaryMessenger> messenger = nullptr);
  // Replaces the whole set the host holds; answers the host's flag.
  rt::Future<bool> replaceAssignments(std::vector<ExperimentAssignment> assignments);

 private:
  HostApiChannel _channel;
};

}  // namespace direra
