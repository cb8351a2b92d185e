// The shared base of the interfaces through which start-up reaches subsystems built elsewhere: a call named as
// its owner names it, answered by the null implementation (done at once) until the owner installs its own. One
// test double can answer every call of every such interface by name.
#pragma once

#include <string_view>

#include "platform/runtime/future.h"

namespace direra {

class LaunchCallee {
 public:
  virtual ~LaunchCallee() = default;

 protected:
  // The answer of an asynchronous call with no result; the null answer is done.
  virtual rt::Future<void> launchCall(std::string_view) { return rt::Future<void>::value(); }
  // A synchronous call with no result; the null call does nothing.
  virtual void launchCallSync(std::string_view) {}
};

}  // namespace direra
