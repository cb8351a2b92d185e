// The process-wide service locator: objects that many features share (navigator key, root tab controller,
// scroll controllers...) registered once by type and optional instance name, and looked up anywhere.
#pragma once

#include <cxxabi.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace foundation {

// A lookup or registration that cannot be served: nothing registered, registered twice, or a lazy
// singleton whose creation asks for itself.
class GetItError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class GetIt {
 public:
  static GetIt& instance() {
    static GetIt it;
    return it;
  }

  // The given instance, handed out as is. Throws GetItError when the type and name are taken.
  template <class T>
  void registerSingleton(std::shared_ptr<T> instance, std::string_view instanceName = {}) {
    if (!instance) throw GetItError("registerSingleton of " + describe<T>(instanceName) + " with a null instance");
    Entry entry;
    entry.instance = std::move(instance);
    add<T>(instanceName, std::move(entry));
  }

  // Built by `factory` on the first lookup, then the same instance every time.
  template <class T>
  void registerLazySingleton(std::function<std::shared_ptr<T>()> factory, std::string_view instanceName = {}) {
    Entry entry;
    entry.factory = erase(std::move(factory));
    entry.lazy = true;
    add<T>(instanceName, std::move(entry));
  }

  // A new instance from `factory` on every lookup.
  template <class T>
  void registerFactory(std::function<std::shared_ptr<T>()> factory, std::string_view instanceName = {}) {
    Entry entry;
    entry.factory = erase(std::move(factory));
    add<T>(instanceName, std::move(entry));
  }

  // The registered object; throws GetItError naming the type when there is none.
  template <class T>
  std::shared_ptr<T> get(std::string_view instanceName = {}) {
    auto found = lookup<T>(instanceName);
    if (!found) throw GetItError(describe<T>(instanceName) + " is not registered in getIt");
    return found;
  }

  // The registered object, or null when there is none (the app's `getSingleton`).
  template <class T>
  std::shared_ptr<T> getSingleton(std::string_view instanceName = {}) {
    return lookup<T>(instanceName);
  }

  template <class T>
  bool isRegistered(std::string_view instanceName = {}) const {
    std::lock_guard lock(_mutex);
    return _entries.contains(Key{typeid(T), std::string(instanceName)});
  }

  // Forgets the registration; true when there was one. Holders of the instance keep it alive.
  template <class T>
  bool unregister(std::string_view instanceName = {}) {
    std::shared_ptr<void> released;  // dropped after the lock, in case its destructor looks something up
    std::lock_guard lock(_mutex);
    auto it = _entries.find(Key{typeid(T), std::string(instanceName)});
    if (it == _entries.end()) return false;
    released = std::move(it->second.instance);
    _entries.erase(it);
    return true;
  }

  // Forgets every registration (tests start from an empty locator).
  void reset() {
    std::map<Key, Entry> released;
    std::lock_guard lock(_mutex);
    released.swap(_entries);
  }

 private:
  using Key = std::pair<std::type_index, std::string>;
  struct Entry {
    std::shared_ptr<void> instance;
    std::function<std::shared_ptr<void>()> factory;
    bool lazy = false;
    bool creating = false;  // a lazy singleton's factory is running on the locking thread
  };

  GetIt() = default;

  template <class T>
  static std::function<std::shared_ptr<void>()> erase(std::function<std::shared_ptr<T>()> factory) {
    if (!factory) throw GetItError("registration of " + typeName<T>() + " without a factory");
    return [f = std::move(factory)]() -> std::shared_ptr<void> { return f(); };
  }

  template <class T>
  void add(std::string_view instanceName, Entry entry) {
    std::lock_guard lock(_mutex);
    auto [it, inserted] = _entries.try_emplace(Key{typeid(T), std::string(instanceName)}, std::move(entry));
    if (!inserted) throw GetItError(describe<T>(instanceName) + " is already registered in getIt");
  }

  template <class T>
  std::shared_ptr<T> lookup(std::string_view instanceName) {
    // Recursive: a factory may look up what it depends on; the lock also makes a lazy singleton built once.
    std::lock_guard lock(_mutex);
    auto it = _entries.find(Key{typeid(T), std::string(instanceName)});
    if (it == _entries.end()) return nullptr;
    Entry& entry = it->second;
    if (entry.instance) return std::static_pointer_cast<T>(entry.instance);
    if (entry.creating) throw GetItError(describe<T>(instanceName) + " depends on itself");
    // A copy: the factory may unregister its own entry while it runs.
    auto factory = entry.factory;
    if (!entry.lazy) {
      auto made = factory();
      if (!made) throw GetItError("the factory of " + describe<T>(instanceName) + " returned null");
      return std::static_pointer_cast<T>(made);
    }

    entry.creating = true;
    std::shared_ptr<void> created;
    try {
      created = factory();
    } catch (...) {
      // A failed creation may be retried; the entry may be gone if the factory unregistered it.
      if (auto again = _entries.find(Key{typeid(T), std::string(instanceName)}); again != _entries.end()) {
        again->second.creating = false;
      }
      throw;
    }
    auto again = _entries.find(Key{typeid(T), std::string(instanceName)});
    if (again != _entries.end()) again->second.creating = false;
    if (!created) throw GetItError("the factory of " + describe<T>(instanceName) + " returned null");
    if (again != _entries.end()) {
      again->second.instance = created;
      again->second.factory = nullptr;
    }
    return std::static_pointer_cast<T>(created);
  }

  template <class T>
  static std::string typeName() {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(T).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : typeid(T).name();
    std::free(demangled);
    return name;
  }

  template <class T>
  static std::string describe(std::string_view instanceName) {
    std::string text = typeName<T>();
    if (!instanceName.empty()) text += " (instance \"" + std::string(instanceName) + "\")";
    return text;
  }

  mutable std::recursive_mutex _mutex;
  std::map<Key, Entry> _entries;
};

// The process-wide locator, as the app names it. Not for use during static initialisation
// (call GetIt::instance() there).
inline GetIt& getIt = GetIt::instance();

}  // namespace foundation
