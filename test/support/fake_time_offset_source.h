// A debug time offset a test sets at will, installed as the app clock's source while the object lives.
#pragma once

#include <atomic>
#include <memory>

#include "lib/util/datetime.h"

namespace direra::testing {

class FakeTimeOffsetSource final : public TimeOffsetSource {
 public:
  rt::Duration debugTimeOffset() const override {
    return rt::Duration::microseconds(_offsetMicros.load(std::memory_order_acquire));
  }
  // Kept as the settings store keeps it: whole milliseconds.
  rt::Future<void> saveDebugTimeOffsetMilliseconds(int64_t milliseconds) override {
    setOffset(rt::Duration::milliseconds(milliseconds));
    _saves.fetch_add(1, std::memory_order_acq_rel);
    return rt::Future<void>::value();
  }
  void setOffset(rt::Duration offset) { _offsetMicros.store(offset.inMicroseconds(), std::memory_order_release); }
  int saveCount() const { return _saves.load(std::memory_order_acquire); }

 private:
  std::atomic<int64_t> _offsetMicros{0};
  std::atomic<int> _saves{0};
};

// Installs a FakeTimeOffsetSource and puts the previous source back at the end of the scope.
class ScopedFakeTimeOffset {
 public:
  ScopedFakeTimeOffset() : _previous(setTimeOffsetSource(_source)) {}
  ~ScopedFakeTimeOffset() { setTimeOffsetSource(_previous); }
  ScopedFakeTimeOffset(const ScopedFakeTimeOffset&) = delete;
  ScopedFakeTimeOffset& operator=(const ScopedFakeTimeOffset&) = delete;

  void setOffset(rt::Duration offset) { _source->setOffset(offset); }
  FakeTimeOffsetSource& source() { return *_source; }

 private:
  std::shared_ptr<FakeTimeOffsetSource> _source = std::make_shared<FakeTimeOffsetSource>();
  std::shared_ptr<TimeOffsetSource> _previous;
};

}  // namespace direra::testing
