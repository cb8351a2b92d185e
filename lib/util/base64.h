// Standard Base64 with padding, and its strict inverse.
#pragma once

#include <string>
#include <string_view>

namespace direra {

std::string base64Encode(std::string_view bytes);
// Throws std::invalid_argument on text that is not padded standard Base64.
std::string base64Decode(std::string_view text);

}  // namespace direra
