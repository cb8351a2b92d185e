// The platform's package information and device facts for a test, installed while the scope lives. A test
// makes a read fail by setting `fails`.
#pragma once

#include <memory>
#include <stdexcept>

#include "platform/host/platform_facts.h"

namespace direra::testing {

class ScopedPackageInfo {
 public:
  explicit ScopedPackageInfo(host::PackageInfo info = {}) : _state(std::make_shared<State>(State{std::move(info)})) {
    _previous = host::setPackageInfoReader([state = _state] {
      if (state->fails) throw std::runtime_error("package information unreadable");
      return state->info;
    });
  }
  ~ScopedPackageInfo() { host::setPackageInfoReader(std::move(_previous)); }
  ScopedPackageInfo(const ScopedPackageInfo&) = delete;
  ScopedPackageInfo& operator=(const ScopedPackageInfo&) = delete;

  host::PackageInfo& info() { return _state->info; }
  void setFails(bool fails) { _state->fails = fails; }

 private:
  struct State {
    host::PackageInfo info;
    bool fails = false;
  };
  std::shared_ptr<State> _state;
  host::PackageInfoReader _previous;
};

class ScopedDeviceFacts {
 public:
  explicit ScopedDeviceFacts(host::DeviceFacts facts = {}) : _state(std::make_shared<State>(State{std::move(facts)})) {
    _previous = host::setDeviceFactsReader([state = _state] {
      if (state->fails) throw std::runtime_error("device facts unreadable");
      return state->facts;
    });
  }
  ~ScopedDeviceFacts() { host::setDeviceFactsReader(std::move(_previous)); }
  ScopedDeviceFacts(const ScopedDeviceFacts&) = delete;
  ScopedDeviceFacts& operator=(const ScopedDeviceFacts&) = delete;

  host::DeviceFacts& facts() { return _state->facts; }
  void setFails(bool fails) { _state->fails = fails; }

 private:
  struct State {
    host::DeviceFacts facts;
    bool fails = false;
  };
  std::shared_ptr<State> _state;
  host::DeviceFactsReader _previous;
};

}  // namespace direra::testing
