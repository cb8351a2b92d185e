#include "lib/server/util/json_helpers.h"

#include "platform/foundation/json_reading.h"
#include "platform/runtime/date_time.h"

namespace direra {

std::optional<nlohmann::ordered_json> mapFromJsonString(std::string_view text) {
  auto json = foundation::parseJsonOrDiscarded<nlohmann::ordered_json>(text);
  if (json.is_discarded()) throw rt::FormatException("not JSON text");
  if (json.is_null()) return std::nullopt;
  if (!json.is_object()) throw rt::FormatException("the JSON text is not an object");
  return json;
}

}  // namespace direra
