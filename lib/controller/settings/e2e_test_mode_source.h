// Whether the app runs under the end-to-end UI test, as the settings store asks it before reporting an
// unreadable setting (the test's own runs would flood the analytics). The test mode's owner installs the real
// answer at start-up; until then the app is never under the test.
#pragma once

#include "lib/util/installed.h"
#include "platform/runtime/future.h"

namespace direra {

class E2eTestModeSource {
 public:
  virtual ~E2eTestModeSource() = default;
  // Decided once, then cached by the owner.
  virtual rt::Future<bool> isInMaestroTest() = 0;
};

class NotInE2eTest final : public E2eTestModeSource {
 public:
  rt::Future<bool> isInMaestroTest() override { return rt::Future<bool>::value(false); }
};

using InstalledE2eTestModeSource = Installed<E2eTestModeSource, NotInE2eTest>;

}  // namespace direra
