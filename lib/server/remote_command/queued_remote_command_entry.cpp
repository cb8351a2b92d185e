#include "lib/server/remote_command/queued_remote_command_entry.h"

#include <stdexcept>

namespace direra {

namespace {
std::string requireText(const nlohmann::json& json, const char* field) {
  auto it = json.find(field);
  if (it == json.end() || !it->is_string()) {
    throw std::invalid_argument(std::string("queued remote command entry: '") + field + "' is missing or not text");
  }
  return it->get<std::string>();
}
}  // namespace

nlohmann::ordered_json QueuedRemoteCommandEntry::toJson() const {
  return nlohmann::ordered_json{{"id", id},
                                {"typeName", typeName},
                                {"jsonBody", jsonBody},
                                {"createdAt", createdAt.toUtc().toIso8601String()}};
}

QueuedRemoteCommandEntry QueuedRemoteCommandEntry::fromJson(const nlohmann::json& json) {
  if (!json.is_object()) throw std::invalid_argument("queued remote command entry: not a JSON object");
  QueuedRemoteCommandEntry entry;
  entry.id = requireText(json, "id");
  entry.typeName = requireText(json, "typeName");
  entry.jsonBody = requireText(json, "jsonBody");
  auto created = rt::DateTime::tryParse(requireText(json, "createdAt"));
  if (!created) throw std::invalid_argument("queued remote command entry: 'createdAt' is not a date-time");
  entry.createdAt = created->toUtc();
  return entry;
}

}  // namespace direra
