#include "platform/foundation/json_reading.h"

#include <string>

namespace foundation {

namespace {

struct TooDeep {};

// Stops the parser at the first container past the limit: throwing ends the parse at once, where a callback
// that only discards would still walk the rest of the nesting.
template <class Json>
typename Json::parser_callback_t depthGuard() {
  return [](int depth, typename Json::parse_event_t event, Json&) {
    if (depth >= kMaxJsonDepth &&
        (event == Json::parse_event_t::object_start || event == Json::parse_event_t::array_start)) {
      throw TooDeep{};
    }
    return true;
  };
}

template <class Json>
Json parse(std::string_view text, bool allowExceptions) {
  try {
    return Json::parse(text, depthGuard<Json>(), allowExceptions);
  } catch (const TooDeep&) {
    if (!allowExceptions) return Json(Json::value_t::discarded);
    throw Json::parse_error::create(
        101, 0, "the document nests more than " + std::to_string(kMaxJsonDepth) + " arrays and objects", nullptr);
  }
}

}  // namespace

template <class Json>
Json parseJson(std::string_view text) {
  return parse<Json>(text, true);
}

template <class Json>
Json parseJsonOrDiscarded(std::string_view text) {
  return parse<Json>(text, false);
}

template nlohmann::json parseJson<nlohmann::json>(std::string_view);
template nlohmann::ordered_json parseJson<nlohmann::ordered_json>(std::string_view);
template nlohmann::json parseJsonOrDiscarded<nlohmann::json>(std::string_view);
template nlohmann::ordered_json parseJsonOrDiscarded<nlohmann::ordered_json>(std::string_view);

}  // namespace foundation
