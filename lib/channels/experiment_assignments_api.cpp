#include "lib/channels/experiment_assignments_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {

EncodableValue ExperimentAssignment::encode() const {
  return CustomValue(host_tag::kExperimentAssignment, EncodableList{experimentKey, variant});
}

ExperimentAssignment ExperimentAssignment::decode(const EncodableValue& v) {
  auto& f = replyRecord(v, host_tag::kExperimentAssignment, 2, "experiment assignment");
  return {replyString(f[0], "experiment key"), replyString(f[1], "variant")};
}

ExperimentAssignmentsApi::ExperimentAssignmentsApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kExperimentAssignments, std::move(suffix), std::move(messenger)) {}

rt::Future<bool> ExperimentAssignmentsApi::replaceAssignments(std::vector<ExperimentAssignment> assignments) {
  EncodableList list;
  list.reserve(assignments.size());
  for (auto& a : assignments) list.push_back(a.encode());
  return _channel.callNonNull("replaceAssignments", EncodableList{EncodableValue(std::move(list))})
      .then([](const EncodableValue& v) { return replyBool(v, "result"); });
}

}  // namespace direra
