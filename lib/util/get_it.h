// The service locator as the app names it: `getIt` for registering and strict lookups, `getSingleton` for a
// lookup that answers null when nothing is registered; both by type and optional instance name.
#pragma once

#include <memory>
#include <string_view>

#include "platform/foundation/get_it.h"

namespace direra {

using foundation::getIt;
using foundation::GetItError;

template <class T>
std::shared_ptr<T> getSingleton(std::string_view instanceName = {}) {
  return getIt.getSingleton<T>(instanceName);
}

// The instance names the app registers under.
inline constexpr std::string_view kHomeScrollControllerInstanceName = "homeScrollController";

}  // namespace direra
