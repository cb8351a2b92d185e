#include "lib/app/global_navigator_key.h"

#include "lib/logging/log.h"
#include "lib/util/get_it.h"

namespace direra {

namespace {
constexpr std::string_view kTag = "GlobalNavigatorKey";
}

rt::Future<void> initGlobalNavigatorKey() {
  Logger::i("Initializing global navigator key", kTag);
  auto key = std::make_shared<GlobalNavigatorKey>("globalNavigator");
  if (getIt.isRegistered<GlobalNavigatorKey>()) getIt.unregister<GlobalNavigatorKey>();
  getIt.registerSingleton(key);
  Logger::i("Finished initializing global navigator key", kTag);
  co_return;
}

std::shared_ptr<GlobalNavigatorKey> globalNavigatorKey() { return getSingleton<GlobalNavigatorKey>(); }

ui::BuildContext* globalNavigatorContext() {
  auto key = globalNavigatorKey();
  return key ? key->currentContext() : nullptr;
}

}  // namespace direra
