#include "lib/util/datetime.h"

#include <mutex>

namespace direra {
namespace {

std::mutex gSourceMutex;

std::shared_ptr<TimeOffsetSource>& sourceSlot() {
  static std::shared_ptr<TimeOffsetSource> slot = std::make_shared<NullTimeOffsetSource>();
  return slot;
}

}  // namespace

std::shared_ptr<TimeOffsetSource> setTimeOffsetSource(std::shared_ptr<TimeOffsetSource> source) {
  if (!source) source = std::make_shared<NullTimeOffsetSource>();
  std::lock_guard lock(gSourceMutex);
  std::swap(sourceSlot(), source);
  return source;
}

std::shared_ptr<TimeOffsetSource> timeOffsetSource() {
  std::lock_guard lock(gSourceMutex);
  return sourceSlot();
}

rt::DateTime getCurrentTime(CurrentTimeOptions options) {
  rt::DateTime now = rt::DateTime::now();
  if (options.inUtc) now = now.toUtc();
  if (options.includeOffset) {
    const rt::Duration offset = timeOffsetSource()->debugTimeOffset();
    if (offset != rt::Duration::zero()) now = now.add(offset);
  }
  return now;
}

rt::DateTime getTodaysDate(TodaysDateOptions options) {
  const rt::DateTime now = getCurrentTime();
  if (options.inUtc) return rt::DateTime::utc(now.year(), now.month(), now.day());
  return rt::DateTime(now.year(), now.month(), now.day(), kDayStartingHour);
}

}  // namespace direra
