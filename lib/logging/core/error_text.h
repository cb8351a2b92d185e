// The text of an error of any kind, as logs show it: an exception's what(), a thrown text itself, "null" for none.
#pragma once

#include <exception>
#include <string>

namespace direra::vexa {

std::string errorText(const std::exception_ptr& error);

}  // namespace direra::vexa
