// The SQL mirror's record-store hooks for a test: scriptable answers (write-primary, behind, hand-over
// accepted) and a log of every call, installed while the scope lives.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "lib/data/marlune/neighbours/drift_mirror_hooks.h"
#include "lib/data/marlune/neighbours/marlune_side_hooks.h"

namespace direra::testing {

class FakeDriftMirrorHooks final : public DriftMirrorHooks {
 public:
  // Scripted answers.
  std::map<std::string, MarluneRows> hydrated;  // given once per box
  std::set<std::string> behindBoxes;
  std::set<std::string> writePrimaryBoxes;
  bool mirrored = false;  // every type has a mirror configuration
  bool acceptHandOver = true;  // takeFailedHiveWriteIntoDrift runs the retry and answers its result when true

  // What happened, in order: "begin:<op>", "mark", "settle", "complete", "save:<keys>", "delete:<keys>",
  // "takeFailed:<op>", "clearHydration".
  std::vector<std::string> calls;
  std::vector<MarluneRows> saves;
  std::vector<std::vector<std::string>> deletes;
  int64_t nextSequence = 1;

  std::optional<MarluneRows> takeDriftHydratedCache(const std::string& boxName) override {
    auto it = hydrated.find(boxName);
    if (it == hydrated.end()) return std::nullopt;
    auto rows = std::move(it->second);
    hydrated.erase(it);
    return rows;
  }
  void clearDriftReadHydration() override {
    calls.push_back("clearHydration");
    hydrated.clear();
  }
  bool isDriftBoxHiveBehind(const std::string& boxName) override { return behindBoxes.contains(boxName); }
  bool isDriftWritePrimaryForSession(const std::string& boxName) override {
    return writePrimaryBoxes.contains(boxName);
  }
  bool hasMirrorConfigFor(std::type_index) override { return mirrored; }
  std::optional<DriftMirrorWriteToken> beginDriftMirrorWrite(std::type_index, std::vector<std::string>,
                                                             std::string boxName, std::string operation) override {
    calls.push_back("begin:" + operation);
    if (!mirrored) return std::nullopt;
    return DriftMirrorWriteToken{boxName, nextSequence++};
  }
  void markDriftMirrorWriteInFlight(const std::string&, const std::vector<std::string>& keys) override {
    calls.push_back("mark:" + join(keys));
  }
  void settleDriftMirrorWriteInFlight(const std::string&, const std::vector<std::string>& keys) override {
    calls.push_back("settle:" + join(keys));
  }
  void completeDriftMirrorWrite(const DriftMirrorWriteToken&) override { calls.push_back("complete"); }
  rt::Future<bool> driftMirrorSave(std::type_index, MarluneRows records, std::string, std::optional<DriftMirrorWriteToken>) override {
    std::vector<std::string> keys;
    for (auto& r : records) keys.push_back(r.first);
    calls.push_back("save:" + join(keys));
    saves.push_back(std::move(records));
    return rt::Future<bool>::value(mirrored);
  }
  rt::Future<bool> driftMirrorDelete(std::type_index, std::vector<std::string> keys, std::string,
                                     std::optional<DriftMirrorWriteToken>) override {
    calls.push_back("delete:" + join(keys));
    deletes.push_back(std::move(keys));
    return rt::Future<bool>::value(mirrored);
  }
  rt::Future<bool> takeFailedHiveWriteIntoDrift(size_t, std::function<rt::Future<bool>()> retry, std::string boxName,
                                                std::exception_ptr, std::string operation,
                                                std::optional<DriftMirrorWriteToken>, std::string) override {
    calls.push_back("takeFailed:" + operation);
    if (!acceptHandOver) return rt::Future<bool>::value(false);
    behindBoxes.insert(boxName);
    return retry().then([](bool) { return true; });
  }

  static std::string join(const std::vector<std::string>& keys) {
    std::string out;
    for (const auto& k : keys) out += (out.empty() ? "" : ",") + k;
    return out;
  }
};

class ScopedFakeDriftMirrorHooks {
 public:
  ScopedFakeDriftMirrorHooks() : _previous(InstalledDriftMirrorHooks::set(hooks)) {}
  ~ScopedFakeDriftMirrorHooks() { InstalledDriftMirrorHooks::set(_previous); }
  ScopedFakeDriftMirrorHooks(const ScopedFakeDriftMirrorHooks&) = delete;
  ScopedFakeDriftMirrorHooks& operator=(const ScopedFakeDriftMirrorHooks&) = delete;
  FakeDriftMirrorHooks* operator->() { return hooks.get(); }

  std::shared_ptr<FakeDriftMirrorHooks> hooks = std::make_shared<FakeDriftMirrorHooks>();

 private:
  std::shared_ptr<DriftMirrorHooks> _previous;
};

// Corruption metadata of tracked types: counts resets.
class FakeHiveMetadataHooks final : public HiveMetadataHooks {
 public:
  std::set<std::type_index> tracked;
  int resets = 0;
  bool shouldResetMetadataForMarluneObjectType(std::type_index type) override { return tracked.contains(type); }
  void resetHiveMetadata() override { ++resets; }
};

}  // namespace direra::testing
