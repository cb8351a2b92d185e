// One process-wide, replaceable implementation of an interface: how the shared helpers reach neighbours that
// are built elsewhere (the settings store, the pet's data). Starts as the interface's null implementation;
// the owner installs the real one at start-up and tests install doubles.
#pragma once

#include <memory>
#include <mutex>
#include <utility>

namespace direra {

template <class Interface, class NullImplementation>
class Installed {
 public:
  // The current implementation. Safe from any thread.
  static std::shared_ptr<Interface> get() {
    std::lock_guard lock(mutex());
    return slot();
  }
  // Installs `implementation` (null puts the null implementation back); returns the one it replaced.
  static std::shared_ptr<Interface> set(std::shared_ptr<Interface> implementation) {
    if (!implementation) implementation = std::make_shared<NullImplementation>();
    std::lock_guard lock(mutex());
    std::swap(slot(), implementation);
    return implementation;
  }

 private:
  static std::mutex& mutex() {
    static std::mutex m;
    return m;
  }
  static std::shared_ptr<Interface>& slot() {
    static std::shared_ptr<Interface> s = std::make_shared<NullImplementation>();
    return s;
  }
};

}  // namespace direra
