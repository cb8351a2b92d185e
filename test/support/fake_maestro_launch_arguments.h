// Launch arguments of the end-to-end test mode that a test sets at will (or makes unreadable), installed while
// the scope lives; the test mode's cached status is forgotten at both ends of the scope.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include "lib/util/test_mode/maestro_test_mode.h"

namespace direra::testing {

class FakeMaestroLaunchArguments final : public MaestroLaunchArgumentsSource {
 public:
  MaestroLaunchArguments read() override {
    ++reads;
    if (fails) throw std::runtime_error("launch arguments unreadable");
    return arguments;
  }
  MaestroLaunchArguments arguments;
  bool fails = false;
  int reads = 0;
};

class ScopedMaestroLaunchArguments {
 public:
  ScopedMaestroLaunchArguments() : _previous(InstalledMaestroLaunchArgumentsSource::set(source)) {
    resetMaestroTestStatusForTesting();
  }
  ~ScopedMaestroLaunchArguments() {
    resetMaestroTestStatusForTesting();
    InstalledMaestroLaunchArgumentsSource::set(_previous);
  }
  ScopedMaestroLaunchArguments(const ScopedMaestroLaunchArguments&) = delete;
  ScopedMaestroLaunchArguments& operator=(const ScopedMaestroLaunchArguments&) = delete;

  // Sets the arguments the next initialisation reads.
  void set(bool testMode, std::map<std::string, std::string, std::less<>> values = {}) {
    source->arguments = MaestroLaunchArguments{testMode, std::move(values)};
  }

  const std::shared_ptr<FakeMaestroLaunchArguments> source = std::make_shared<FakeMaestroLaunchArguments>();

 private:
  std::shared_ptr<MaestroLaunchArgumentsSource> _previous;
};

}  // namespace direra::testing
