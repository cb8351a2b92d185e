// Local-field reads and local construction of rt::DateTime: hot in day loops, calendars and record keys.
#include <benchmark/benchmark.h>

#include "lib/util/marlune_date.h"
#include "platform/runtime/date_time.h"

namespace {

constexpr int64_t kHourMicros = 3600000000LL;

void BM_LocalFieldsSamePeriod(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  const int64_t start = rt::DateTime::utc(2024, 6, 1).microsecondsSinceEpoch();
  const int64_t end = rt::DateTime::utc(2024, 9, 1).microsecondsSinceEpoch();
  int64_t us = start;
  for (auto _ : state) {
    rt::DateTime t = rt::DateTime::fromMicrosecondsSinceEpoch(us);
    benchmark::DoNotOptimize(t.year() + t.month() + t.day() + t.hour());
    us += kHourMicros / 7;
    if (us > end) us = start;
  }
}
BENCHMARK(BM_LocalFieldsSamePeriod);

// Alternating winter and summer instants: every read misses the per-thread period cache.
void BM_LocalFieldsAlternatingPeriods(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  const rt::DateTime winter = rt::DateTime::utc(2024, 1, 15, 12).toLocal();
  const rt::DateTime summer = rt::DateTime::utc(2024, 7, 15, 12).toLocal();
  bool flip = false;
  for (auto _ : state) {
    benchmark::DoNotOptimize((flip ? winter : summer).hour());
    flip = !flip;
  }
}
BENCHMARK(BM_LocalFieldsAlternatingPeriods);

void BM_LocalConstruction(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  int day = 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(rt::DateTime(2024, 6, day, 1).microsecondsSinceEpoch());
    day = day % 60 + 1;
  }
}
BENCHMARK(BM_LocalConstruction);

void BM_MarluneDateFromLocal(benchmark::State& state) {
  rt::ScopedTimeZone zone("Europe/Berlin");
  const rt::DateTime t(2024, 6, 1, 10);
  for (auto _ : state) benchmark::DoNotOptimize(direra::MarluneDate::fromDateTime(t).addDays(1).toDateString());
}
BENCHMARK(BM_MarluneDateFromLocal);

}  // namespace
