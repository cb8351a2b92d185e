#include "lib/logging/core/error_text.h"

#include "platform/runtime/zone.h"

namespace direra::vexa {

std::string errorText(const std::exception_ptr& error) {
  if (!error) return "null";
  // Code may throw any value; texts are the common non-exception kind.
  try {
    std::rethrow_exception(error);
  } catch (const std::string& text) {
    return text;
  } catch (const char* text) {
    return text ? text : "null";
  } catch (...) {
  }
  return rt::describeError(error);
}

}  // namespace direra::vexa
