// Reading JSON that comes from outside the process (files, the network, stored values). Nesting is capped:
// copies, comparisons and dumps of a JSON value recurse, so a document nested 100,000 deep would overflow
// the stack long after it was read. A deeper document is treated as text that is not JSON.
#pragma once

#include <string_view>

#include <nlohmann/json.hpp>

namespace foundation {

// Open arrays and objects a document may hold inside one another.
inline constexpr int kMaxJsonDepth = 512;

// Throws nlohmann::json::parse_error (a nlohmann::json::exception) for text that is not JSON or nests deeper
// than kMaxJsonDepth. Json is nlohmann::json or nlohmann::ordered_json.
template <class Json = nlohmann::json>
Json parseJson(std::string_view text);

// The same, but a discarded value instead of an exception (as `parse(text, nullptr, false)` gives).
template <class Json = nlohmann::json>
Json parseJsonOrDiscarded(std::string_view text);

extern template nlohmann::json parseJson<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json parseJson<nlohmann::ordered_json>(std::string_view);
extern template nlohmann::json parseJsonOrDiscarded<nlohmann::json>(std::string_view);
extern template nlohmann::ordered_json parseJsonOrDiscarded<nlohmann::ordered_json>(std::string_view);

}  // namespace foundation
