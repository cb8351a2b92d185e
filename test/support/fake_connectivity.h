// The device's connections for a test: set them at will; installed as the OS's source while the scope lives.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/os/connectivity.h"

namespace direra::testing {

class FakeConnectivity final : public os::Connectivity {
 public:
  std::vector<os::ConnectivityResult> checkConnectivity() override {
    std::lock_guard lock(_mutex);
    ++checks;
    return _results;
  }
  void set(std::vector<os::ConnectivityResult> results) {
    std::lock_guard lock(_mutex);
    _results = std::move(results);
  }
  std::atomic<int> checks{0};

 private:
  std::mutex _mutex;
  std::vector<os::ConnectivityResult> _results{os::ConnectivityResult::wifi};
};

class ScopedFakeConnectivity {
 public:
  ScopedFakeConnectivity() : _previous(os::setConnectivity(source)) {}
  ~ScopedFakeConnectivity() { os::setConnectivity(_previous); }
  ScopedFakeConnectivity(const ScopedFakeConnectivity&) = delete;
  ScopedFakeConnectivity& operator=(const ScopedFakeConnectivity&) = delete;

  FakeConnectivity* operator->() { return source.get(); }
  const std::shared_ptr<FakeConnectivity> source = std::make_shared<FakeConnectivity>();

 private:
  std::shared_ptr<os::Connectivity> _previous;
};

}  // namespace direra::testing
