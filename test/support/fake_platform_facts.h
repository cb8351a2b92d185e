// The platform's package information and device facts for a test, installed while the scope lives. A test
// makes a read fail with setFails(true).
#pragma once

#include <memory>
#include <stdexcept>
#include <utility>

#include "platform/host/platform_facts.h"

namespace direra::testing {

// Answers `Value` through the host's reader slot that `setReader` replaces.
template <class Value, auto setReader>
class ScopedPlatformAnswer {
 public:
  explicit ScopedPlatformAnswer(Value value = {}) : _state(std::make_shared<State>(State{std::move(value)})) {
    _previous = setReader([state = _state] {
      if (state->fails) throw std::runtime_error("the platform did not answer");
      return state->value;
    });
  }
  ~ScopedPlatformAnswer() { setReader(std::move(_previous)); }
  ScopedPlatformAnswer(const ScopedPlatformAnswer&) = delete;
  ScopedPlatformAnswer& operator=(const ScopedPlatformAnswer&) = delete;

  Value& value() { return _state->value; }
  Value* operator->() { return &_state->value; }
  void setFails(bool fails) { _state->fails = fails; }

 private:
  struct State {
    Value value;
    bool fails = false;
  };
  std::shared_ptr<State> _state;
  decltype(setReader(nullptr)) _previous;
};

using ScopedPackageInfo = ScopedPlatformAnswer<host::PackageInfo, &host::setPackageInfoReader>;
using ScopedDeviceFacts = ScopedPlatformAnswer<host::DeviceFacts, &host::setDeviceFactsReader>;

}  // namespace direra::testing
