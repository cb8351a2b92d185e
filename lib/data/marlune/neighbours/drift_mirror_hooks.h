// The SQL mirror's side of the record store: read hydration, the write-primary and behind-the-SQL-store sets, the
// write journal and in-flight marks, mirror writes and the hand-over of failed box writes. The mirror installs
// its implementation at start-up; until then no type is mirrored and nothing is handed over.
#pragma once

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "lib/util/installed.h"
#include "lib/util/launch_callee.h"
#include "platform/boxstore/value.h"
#include "platform/runtime/future.h"

namespace direra {

// A write journal entry opened for one box write.
struct DriftMirrorWriteToken {
  std::string boxName;
  int64_t sequence = 0;
  bool operator==(const DriftMirrorWriteToken&) const = default;
};

// Records by key, in order. Each value holds the shared record (boxstore::Value of a std::shared_ptr<T>), so the
// mirror sees the very instances the cache holds.
using MarluneRows = std::vector<std::pair<std::string, boxstore::Value>>;

class DriftMirrorHooks : public virtual LaunchCallee {
 public:
  virtual ~DriftMirrorHooks() = default;

  // The launch side. Until the mirror is built these do nothing and no box opens lazily.
  // Starts opening the database for this launch.
  virtual void openDriftDatabaseForLaunch() { launchCallSync("openDriftDatabaseForLaunch"); }
  // The boxes whose contents come from the mirror first, so they may open lazily.
  virtual std::set<std::string> lazyHiveBoxNamesAtLaunch() { return {}; }
  virtual rt::Future<void> prepareDriftMigrationForSession() { return launchCall("prepareDriftMigrationForSession"); }
  virtual rt::Future<void> hydrateDriftReadBoxesForSession() { return launchCall("hydrateDriftReadBoxesForSession"); }
  virtual rt::Future<void> settleLazyHiveBoxesForSession() { return launchCall("settleLazyHiveBoxesForSession"); }
  // The mirror's full read of a box, handed to the goal store when it settles its lazy box.
  virtual rt::Future<void> triggerDriftFullRead(std::string) { return launchCall("triggerDriftFullRead"); }
  virtual rt::Future<void> reconcileDriftMigrationBoxesOnStartup() {
    return launchCall("reconcileDriftMigrationBoxesOnStartup");
  }
  virtual rt::Future<void> maybeRunDriftHydrationPass() { return launchCall("maybeRunDriftHydrationPass"); }

  // The record store's side.

  // The map the read hydration prepared for the box, given once; none when nothing was prepared.
  virtual std::optional<MarluneRows> takeDriftHydratedCache(const std::string& boxName) = 0;
  virtual void clearDriftReadHydration() = 0;
  virtual bool isDriftBoxHiveBehind(const std::string& boxName) = 0;
  virtual bool isDriftWritePrimaryForSession(const std::string& boxName) = 0;
  // Whether the record type has an SQL mirror configuration.
  virtual bool hasMirrorConfigFor(std::type_index recordType) = 0;

  virtual std::optional<DriftMirrorWriteToken> beginDriftMirrorWrite(std::type_index recordType,
                                                                     std::vector<std::string> keys,
                                                                     std::string boxName, std::string operation) = 0;
  virtual void markDriftMirrorWriteInFlight(const std::string& boxName, const std::vector<std::string>& keys) = 0;
  virtual void settleDriftMirrorWriteInFlight(const std::string& boxName, const std::vector<std::string>& keys) = 0;
  virtual void completeDriftMirrorWrite(const DriftMirrorWriteToken& token) = 0;

  // Both answer whether the rows were written; they settle the keys' in-flight marks in every case.
  virtual rt::Future<bool> driftMirrorSave(std::type_index recordType, MarluneRows records, std::string boxName,
                                           std::optional<DriftMirrorWriteToken> token) = 0;
  virtual rt::Future<bool> driftMirrorDelete(std::type_index recordType, std::vector<std::string> keys,
                                             std::string boxName, std::optional<DriftMirrorWriteToken> token) = 0;

  // Runs `retry` (the SQL write) in place of a failed box write; true when the SQL store took it.
  virtual rt::Future<bool> takeFailedHiveWriteIntoDrift(size_t keyCount, std::function<rt::Future<bool>()> retry,
                                                        std::string boxName, std::exception_ptr error,
                                                        std::string operation,
                                                        std::optional<DriftMirrorWriteToken> token,
                                                        std::string typeName) = 0;
};

// No SQL mirror: nothing hydrated, nothing mirrored, no box is SQL-primary, a failed box write stays failed.
// Not final: the start-up test double keeps this record-store side and scripts the launch side.
class NullDriftMirrorHooks : public DriftMirrorHooks {
 public:
  std::optional<MarluneRows> takeDriftHydratedCache(const std::string&) override { return std::nullopt; }
  void clearDriftReadHydration() override {}
  bool isDriftBoxHiveBehind(const std::string&) override { return false; }
  bool isDriftWritePrimaryForSession(const std::string&) override { return false; }
  bool hasMirrorConfigFor(std::type_index) override { return false; }
  std::optional<DriftMirrorWriteToken> beginDriftMirrorWrite(std::type_index, std::vector<std::string>, std::string,
                                                             std::string) override {
    return std::nullopt;
  }
  void markDriftMirrorWriteInFlight(const std::string&, const std::vector<std::string>&) override {}
  void settleDriftMirrorWriteInFlight(const std::string&, const std::vector<std::string>&) override {}
  void completeDriftMirrorWrite(const DriftMirrorWriteToken&) override {}
  rt::Future<bool> driftMirrorSave(std::type_index, MarluneRows, std::string,
                                   std::optional<DriftMirrorWriteToken>) override {
    return rt::Future<bool>::value(false);
  }
  rt::Future<bool> driftMirrorDelete(std::type_index, std::vector<std::string>, std::string,
                                     std::optional<DriftMirrorWriteToken>) override {
    return rt::Future<bool>::value(false);
  }
  rt::Future<bool> takeFailedHiveWriteIntoDrift(size_t, std::function<rt::Future<bool>()>, std::string,
                                                std::exception_ptr, std::string, std::optional<DriftMirrorWriteToken>,
                                                std::string) override {
    return rt::Future<bool>::value(false);
  }
};

using InstalledDriftMirrorHooks = Installed<DriftMirrorHooks, NullDriftMirrorHooks>;

}  // namespace direra
