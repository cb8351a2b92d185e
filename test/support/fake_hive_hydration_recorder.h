// The start-up hydration recorder for a test: a clock the test moves by hand (-1 while "stopped") and every
// settings read and first cache touch it was given, in order. Installed while the scope lives.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "lib/data/marlune/neighbours/marlune_side_hooks.h"

namespace direra::testing {

struct RecordedSettingsRead {
  std::string box;
  bool fromSql;
  int64_t startUs;
  bool operator==(const RecordedSettingsRead&) const = default;
};

class FakeHiveHydrationRecorder final : public HiveHydrationRecorder {
 public:
  void recordFirstTouchOf(const std::string& boxName, const std::function<size_t()>& build, bool fromSql) override {
    firstTouches.push_back({boxName, fromSql, static_cast<int64_t>(build())});
  }
  int64_t nowUs() override { return nowMicros; }
  void recordSettingsRead(const std::string& boxName, bool fromSql, int64_t startUs) override {
    settingsReads.push_back({boxName, fromSql, startUs});
  }

  int64_t nowMicros = 0;
  std::vector<RecordedSettingsRead> settingsReads;
  // Box, whether from SQL, and the entry count (in startUs's place).
  std::vector<RecordedSettingsRead> firstTouches;
};

class ScopedFakeHiveHydrationRecorder {
 public:
  ScopedFakeHiveHydrationRecorder() : _previous(InstalledHiveHydrationRecorder::set(recorder)) {}
  ~ScopedFakeHiveHydrationRecorder() { InstalledHiveHydrationRecorder::set(_previous); }
  ScopedFakeHiveHydrationRecorder(const ScopedFakeHiveHydrationRecorder&) = delete;
  ScopedFakeHiveHydrationRecorder& operator=(const ScopedFakeHiveHydrationRecorder&) = delete;

  FakeHiveHydrationRecorder* operator->() { return recorder.get(); }
  const std::shared_ptr<FakeHiveHydrationRecorder> recorder = std::make_shared<FakeHiveHydrationRecorder>();

 private:
  std::shared_ptr<HiveHydrationRecorder> _previous;
};

}  // namespace direra::testing
