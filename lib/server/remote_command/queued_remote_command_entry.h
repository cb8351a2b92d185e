// One stored remote command waiting to be sent again: a random id, the command's type, its JSON body as text
// and when it was first tried (UTC).
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "platform/runtime/date_time.h"

namespace direra {

struct QueuedRemoteCommandEntry {
  // The data layer's registration of the record (box and type id), for when it moves there.
  static constexpr std::string_view boxName = "queuedRemoteCommandEntry";
  static constexpr int typeId = 114;

  std::string id;
  std::string typeName;
  std::string jsonBody;
  rt::DateTime createdAt = rt::DateTime::fromMicrosecondsSinceEpoch(0, true);

  nlohmann::ordered_json toJson() const;
  // Throws std::invalid_argument naming the field for a missing or mistyped field.
  static QueuedRemoteCommandEntry fromJson(const nlohmann::json& json);
};

}  // namespace direra
