// The box initializer as the record store sees it: which boxes are open (and which lazily), reopens in flight,
// the started-writes registry, box file sizes and box registration. The initializer installs its own
// implementation; `BoxStoreHiveBoxAccess` serves a plain box store (tests, tools) and, without one, has no box open.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/util/installed.h"
#include "platform/boxstore/box.h"
#include "platform/boxstore/box_store.h"
#include "platform/runtime/future.h"

namespace direra {

// The writes started on each box and not yet landed, so that a reopen can wait for them first.
class StartedWrites {
 public:
  // Keeps a copy of `write` that never fails until it completes.
  void record(const std::string& name, rt::Future<void> write);
  // Completes when every write started on the box before the call has finished.
  rt::Future<void> settled(const std::string& name);

 private:
  std::map<std::string, std::vector<rt::Future<void>>> _started;
};

class HiveBoxAccess {
 public:
  virtual ~HiveBoxAccess() = default;
  virtual bool isBoxOpen(const std::string& name) = 0;
  virtual bool isBoxLazy(const std::string& name) = 0;
  // The open box, lazy or fully loaded; boxstore::BoxNotFoundError when it is not open.
  virtual std::shared_ptr<boxstore::BoxBase> boxBase(const std::string& name) = 0;
  // The reopen under way for the box, or none.
  virtual std::optional<rt::Future<void>> reopenInFlight(const std::string& name) = 0;
  // Keeps a copy of `write` that never fails until it completes.
  virtual void recordStartedWrite(const std::string& name, rt::Future<void> write) = 0;
  // Completes when every write started on the box before the call has finished.
  virtual rt::Future<void> startedWritesSettled(const std::string& name) = 0;
  // The size of the box file; none when unknown.
  virtual std::optional<int64_t> hiveBoxFileBytes(const std::string& name) = 0;
  // Queues the box for opening; `textValues` for a box of JSON texts.
  virtual void registerHiveBox(const std::string& name, bool textValues) = 0;
};

class BoxStoreHiveBoxAccess : public HiveBoxAccess {
 public:
  explicit BoxStoreHiveBoxAccess(std::shared_ptr<boxstore::BoxStore> store = nullptr) : _store(std::move(store)) {}

  bool isBoxOpen(const std::string& name) override;
  bool isBoxLazy(const std::string& name) override;
  std::shared_ptr<boxstore::BoxBase> boxBase(const std::string& name) override;
  std::optional<rt::Future<void>> reopenInFlight(const std::string& name) override;
  void recordStartedWrite(const std::string& name, rt::Future<void> write) override;
  rt::Future<void> startedWritesSettled(const std::string& name) override;
  std::optional<int64_t> hiveBoxFileBytes(const std::string& name) override;
  void registerHiveBox(const std::string& name, bool textValues) override;

  // A reopen of the box under way until `done` completes.
  void setReopenInFlight(const std::string& name, rt::Future<void> done);
  const std::vector<std::pair<std::string, bool>>& registeredBoxes() const { return _registered; }
  const std::shared_ptr<boxstore::BoxStore>& store() const { return _store; }

 private:
  std::shared_ptr<boxstore::BoxStore> _store;
  std::map<std::string, rt::Future<void>> _reopens;
  StartedWrites _started;
  std::vector<std::pair<std::string, bool>> _registered;
};

using InstalledHiveBoxAccess = Installed<HiveBoxAccess, BoxStoreHiveBoxAccess>;

}  // namespace direra
