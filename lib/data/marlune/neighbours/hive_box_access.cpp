#include "lib/data/marlune/neighbours/hive_box_access.h"

#include <system_error>

#include "platform/boxstore/errors.h"

namespace direra {

namespace {

rt::Future<void> settleQuietly(rt::Future<void> write) {
  try {
    co_await write;
  } catch (...) {
    // The writer sees its own error; waiters only need to know it is over.
  }
}

}  // namespace

void StartedWrites::record(const std::string& name, rt::Future<void> write) {
  auto& started = _started[name];
  std::erase_if(started, [](const rt::Future<void>& s) { return s.isCompleted(); });
  started.push_back(settleQuietly(std::move(write)));
}

rt::Future<void> StartedWrites::settled(const std::string& name) {
  auto it = _started.find(name);
  if (it == _started.end()) return rt::Future<void>::value();
  std::erase_if(it->second, [](const rt::Future<void>& s) { return s.isCompleted(); });
  if (it->second.empty()) return rt::Future<void>::value();
  return rt::wait(it->second);
}

bool BoxStoreHiveBoxAccess::isBoxOpen(const std::string& name) { return _store && _store->isBoxOpen(name); }

bool BoxStoreHiveBoxAccess::isBoxLazy(const std::string& name) {
  if (!isBoxOpen(name)) return false;
  return boxBase(name)->isLazy();
}

std::shared_ptr<boxstore::BoxBase> BoxStoreHiveBoxAccess::boxBase(const std::string& name) {
  if (_store && _store->isBoxOpen(name)) {
    const std::string normalized = boxstore::BoxStore::normalizeName(name);
    for (auto& box : _store->openBoxes()) {
      if (box->name() == normalized) return box;
    }
  }
  throw boxstore::BoxNotFoundError(name);
}

std::optional<rt::Future<void>> BoxStoreHiveBoxAccess::reopenInFlight(const std::string& name) {
  auto it = _reopens.find(name);
  if (it == _reopens.end()) return std::nullopt;
  if (it->second.isCompleted()) {
    _reopens.erase(it);
    return std::nullopt;
  }
  return it->second;
}

void BoxStoreHiveBoxAccess::setReopenInFlight(const std::string& name, rt::Future<void> done) {
  _reopens.insert_or_assign(name, std::move(done));
}

void BoxStoreHiveBoxAccess::recordStartedWrite(const std::string& name, rt::Future<void> write) {
  _started.record(name, std::move(write));
}

rt::Future<void> BoxStoreHiveBoxAccess::startedWritesSettled(const std::string& name) {
  return _started.settled(name);
}

std::optional<int64_t> BoxStoreHiveBoxAccess::hiveBoxFileBytes(const std::string& name) {
  if (!_store || !_store->isInitialized()) return std::nullopt;
  try {
    std::error_code ec;
    auto path = _store->boxPath(name);
    if (!std::filesystem::exists(path, ec)) return -1;
    auto size = std::filesystem::file_size(path, ec);
    if (ec) return std::nullopt;
    return static_cast<int64_t>(size);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

void BoxStoreHiveBoxAccess::registerHiveBox(const std::string& name, bool textValues) {
  _registered.emplace_back(name, textValues);
}

}  // namespace direra
