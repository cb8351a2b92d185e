// The event loop's hot paths: microtasks, timer events, and chains of awaited futures.
#include <benchmark/benchmark.h>

#include "platform/runtime/future.h"
#include "platform/runtime/timer.h"

namespace {

void BM_Microtasks(benchmark::State& state) {
  rt::EventLoop loop(std::make_shared<rt::FakeClock>());
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int count = 0;
    for (int i = 0; i < n; ++i) loop.scheduleMicrotask([&count] { ++count; });
    loop.flushMicrotasks();
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_Microtasks)->Arg(1000000)->Unit(benchmark::kMillisecond);

void BM_TimerEvents(benchmark::State& state) {
  rt::EventLoop loop(std::make_shared<rt::FakeClock>());
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int count = 0;
    for (int i = 0; i < n; ++i) rt::Timer(rt::Duration::microseconds(i % 1000), [&count] { ++count; });
    loop.elapse(rt::Duration::milliseconds(2));
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimerEvents)->Arg(1000000)->Unit(benchmark::kMillisecond);

// A million timer events with about a thousand pending at any time: each fired timer schedules the next.
void BM_TimerEventsSteady(benchmark::State& state) {
  rt::EventLoop loop(std::make_shared<rt::FakeClock>());
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    int count = 0;
    std::function<void()> fire = [&] {
      if (++count + 1000 <= n) rt::Timer(rt::Duration::milliseconds(1), fire);
    };
    for (int i = 0; i < 1000; ++i) rt::Timer(rt::Duration::microseconds(i), fire);
    loop.runUntilIdle();
    while (count < n) loop.elapse(rt::Duration::milliseconds(1));
    benchmark::DoNotOptimize(count);
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_TimerEventsSteady)->Arg(1000000)->Unit(benchmark::kMillisecond);

rt::Future<int> link(int depth) {
  if (depth == 0) co_return 0;
  int below = co_await link(depth - 1);
  co_return below + 1;
}

rt::Future<int> awaitChain(rt::Future<int> start, int n) {
  int v = co_await start;
  for (int i = 0; i < n; ++i) v = co_await rt::Future<int>::value(v + 1);
  co_return v;
}

// 100,000 futures, each awaited by the coroutine that made the next.
void BM_AwaitedFutureChain(benchmark::State& state) {
  rt::EventLoop loop(std::make_shared<rt::FakeClock>());
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    rt::Completer<int> start;
    auto done = awaitChain(start.future(), n);
    start.complete(0);
    benchmark::DoNotOptimize(loop.runUntil(done));
  }
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_AwaitedFutureChain)->Arg(100000)->Unit(benchmark::kMillisecond);

// Nested coroutines 10,000 deep: each frame awaits the one it started.
void BM_NestedCoroutines(benchmark::State& state) {
  rt::EventLoop loop(std::make_shared<rt::FakeClock>());
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(loop.runUntil(link(n)));
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NestedCoroutines)->Arg(10000)->Unit(benchmark::kMillisecond);

}  // namespace
