// Cost of one record through a handler's pipeline, by engine: the standard engine through the layout and the
// ANSI encoder, the arena engine on pooled objects, and the native engine streaming binary IR straight to the
// one-pass renderer. Allocations are counted by replacing the global operator new.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <string>

#include "lib/logging/core/log_theme.h"
#include "lib/logging/handler/decorator/log_decorator.h"
#include "lib/logging/handler/encoder/ansi_encoder.h"
#include "lib/logging/handler/encoder/auto_encoder.h"
#include "lib/logging/handler/engine/log_engine.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/sink/encoding_sink.h"

namespace {

std::atomic<long long> allocations{0};

void* counted(std::size_t size, std::size_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  size = size == 0 ? 1 : size;
  void* p = alignment <= alignof(std::max_align_t) ? std::malloc(size)
                                                    : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}

// Out of line, so the compiler does not pair an inlined operator new with free() and warn.
[[gnu::noinline]] void release(void* p) noexcept { std::free(p); }

}  // namespace

void* operator new(std::size_t size) { return counted(size, 0); }
void* operator new(std::size_t size, std::align_val_t alignment) {
  return counted(size, static_cast<std::size_t>(alignment));
}
void operator delete(void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, std::align_val_t) noexcept { release(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { release(p); }

namespace {

using namespace direra::vexa;

// About 75 columns of words per line after the "----|" gutter: 20 lines at 80 columns.
std::string wrappingMessage() {
  static const char* const words[] = {"the", "record", "wraps", "across", "several", "terminal", "lines", "so",
                                      "that", "layout", "and", "rendering", "both", "have", "real", "work"};
  std::string message;
  for (int i = 0; message.size() < 20 * 72; ++i) {
    if (!message.empty()) message += ' ';
    message += words[i % 16];
  }
  return message;
}

LogEntry record(std::string message) {
  LogEntry entry;
  entry.loggerName = "app.legacy.save_bullet";
  entry.origin = "BulletStore.save";
  entry.level = LogLevel::info;
  entry.timestamp = "05:40:06.627";
  entry.message = std::move(message);
  return entry;
}

// Counts the lines written, so a run can check that the record has the shape it is meant to have.
struct DiscardingSink {
  explicit DiscardingSink(LogEncoderPtr encoder)
      : sink(std::move(encoder),
             [this](EncodingSink::Bytes bytes) {
               benchmark::DoNotOptimize(bytes.data());
               lastBytes = bytes.size();
               lastLines = 0;
               for (auto b : bytes) lastLines += b == '\n';
             },
             80) {}
  EncodingSink sink;
  size_t lastBytes = 0;
  int lastLines = 0;
};

// nativeStyled: the native engine with the style decorator, so the IR is written from a whole document.
enum class Path { standard, arena, native, nativeStyled };

void runPipeline(benchmark::State& state, Path path, const std::string& message, int expectedLines) {
  const LogEntry entry = record(message);
  // The standard and arena paths colour the record through the layout; the native path streams it undecorated.
  const auto styled = std::make_shared<const LogDecoratorList>(
      LogDecoratorList{std::make_shared<StyleDecorator>(LegacyDarkTheme::instance())});
  const auto none = std::make_shared<const LogDecoratorList>();
  const bool native = path == Path::native || path == Path::nativeStyled;
  DiscardingSink target(native ? LogEncoderPtr(std::make_shared<AutoConsoleEncoder>())
                               : LogEncoderPtr(std::make_shared<AnsiEncoder>()));
  std::unique_ptr<LogEngine> engine;
  switch (path) {
    case Path::standard: engine = std::make_unique<StandardEngine>(); break;
    case Path::arena: engine = std::make_unique<ArenaEngine>(); break;
    case Path::native:
    case Path::nativeStyled: engine = std::make_unique<NativeEngine>(); break;
  }
  const auto& decorators = path == Path::native ? none : styled;
  const StructuredFormatter& formatter = *StructuredFormatter::instance();

  // Warm the thread's arena and the pipeline cache, and check the record's shape.
  for (int i = 0; i < 16; ++i) engine->execute(entry, formatter, decorators, target.sink);
  if (target.lastLines != expectedLines) {
    state.SkipWithError(("expected " + std::to_string(expectedLines) + " lines, rendered " +
                         std::to_string(target.lastLines))
                            .c_str());
    return;
  }

  const long long before = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) engine->execute(entry, formatter, decorators, target.sink);
  const long long counted = allocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs/record"] =
      benchmark::Counter(static_cast<double>(counted) / static_cast<double>(state.iterations()));
  state.counters["bytes/record"] = benchmark::Counter(static_cast<double>(target.lastBytes));
  state.SetItemsProcessed(state.iterations());
}

// A header line and 20 lines of message.
void BM_TwentyLineRecord_Standard(benchmark::State& state) {
  runPipeline(state, Path::standard, wrappingMessage(), 21);
}
void BM_TwentyLineRecord_Arena(benchmark::State& state) { runPipeline(state, Path::arena, wrappingMessage(), 21); }
void BM_TwentyLineRecord_Native(benchmark::State& state) {
  runPipeline(state, Path::native, wrappingMessage(), 21);
}
BENCHMARK(BM_TwentyLineRecord_Standard);
BENCHMARK(BM_TwentyLineRecord_Arena);
void BM_TwentyLineRecord_NativeStyled(benchmark::State& state) {
  runPipeline(state, Path::nativeStyled, wrappingMessage(), 21);
}
BENCHMARK(BM_TwentyLineRecord_Native);
BENCHMARK(BM_TwentyLineRecord_NativeStyled);

// Records per second (items_per_second) for a record of one message line.
void BM_OneLineRecord_Standard(benchmark::State& state) { runPipeline(state, Path::standard, "Saved the goal", 2); }
void BM_OneLineRecord_Arena(benchmark::State& state) { runPipeline(state, Path::arena, "Saved the goal", 2); }
void BM_OneLineRecord_Native(benchmark::State& state) { runPipeline(state, Path::native, "Saved the goal", 2); }
BENCHMARK(BM_OneLineRecord_Standard);
BENCHMARK(BM_OneLineRecord_Arena);
BENCHMARK(BM_OneLineRecord_Native);

}  // namespace
