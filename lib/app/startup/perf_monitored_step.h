// Named, timed units of start-up work and the runner that executes a list of them: one after another, groups in
// parallel, each under its own performance span and, when a recorder is given, recorded for the start-up report.
// A failing or timed-out step is logged and skipped; only the test mode's isolation error ends a run.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "lib/util/performance_tracer.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/future.h"

namespace direra {

class AppInitStepRecorder;

// A step that did not finish within its time-out. Its work was not cancelled.
class PerfMonitoredStepTimeoutException : public std::runtime_error {
 public:
  PerfMonitoredStepTimeoutException(std::string name, rt::Duration timeout);
  const std::string& name() const { return _name; }
  rt::Duration timeout() const { return _timeout; }
  // "Step <name> timed out after H:MM:SS.ffffff"; what() is the text form with the type's name in front.
  const std::string& message() const { return _message; }

 private:
  std::string _name;
  rt::Duration _timeout;
  std::string _message;
};

struct PerfMonitoredStepOptions {
  std::optional<rt::Duration> timeout;  // none: 1 s for an awaited asynchronous step
  bool skipAsyncAwait = false;          // a background step: started, not awaited, no time-out
  bool skipIfWeb = false;               // no effect on this platform
  bool isBarrier = false;               // awaited however long it takes
};

class PerfMonitoredStep {
 public:
  // What a step's function gave: nothing more to wait for (a plain value), or a future.
  using Work = std::function<std::optional<rt::Future<void>>()>;

  // `function` returns a value or a future of one; the value itself is of no interest to the runner.
  template <class F>
  PerfMonitoredStep(std::string name, F function, PerfMonitoredStepOptions options = {})
      : _name(std::move(name)), _options(options), _work(erase(std::move(function))) {}

  const std::string& name() const { return _name; }
  const std::optional<rt::Duration>& timeout() const { return _options.timeout; }
  bool skipAsyncAwait() const { return _options.skipAsyncAwait; }
  bool skipIfWeb() const { return _options.skipIfWeb; }
  bool isBarrier() const { return _options.isBarrier; }

  // Calls the function; an awaited step's future fails with PerfMonitoredStepTimeoutException at its time-out.
  // Only the runner calls this.
  std::optional<rt::Future<void>> runINTERNAL() const;

  static constexpr rt::Duration kDefaultTimeout = rt::Duration::seconds(1);

 private:
  template <class T>
  static rt::Future<void> discardValue(rt::Future<T> future) {
    if constexpr (std::is_void_v<T>) {
      return future;
    } else {
      return future.then([](const T&) {});
    }
  }
  template <class F>
  static Work erase(F function) {
    using R = std::invoke_result_t<F&>;
    return [function = std::move(function)]() mutable -> std::optional<rt::Future<void>> {
      if constexpr (std::is_void_v<R>) {
        function();
        return std::nullopt;
      } else if constexpr (requires(R r) { r.isCompleted(); r.state(); }) {
        return discardValue(function());
      } else {
        (void)function();
        return std::nullopt;
      }
    };
  }

  std::string _name;
  PerfMonitoredStepOptions _options;
  Work _work;
};

// One item of a run: a step, or steps that run in parallel.
using PerfMonitoredItem = std::variant<PerfMonitoredStep, std::vector<PerfMonitoredStep>>;

struct RunPerfMonitoredStepsOptions {
  std::string transactionName = "app.run_perf_monitored_steps";
  std::string transactionOp = "app.init";
  std::shared_ptr<AppInitStepRecorder> recorder;
};

// Completes when every awaited step has settled; background steps keep running after it.
rt::Future<void> runPerfMonitoredSteps(std::vector<PerfMonitoredItem> items, RunPerfMonitoredStepsOptions options = {});

// Awaits `work`; a failure marks the span as an internal error and is thrown on. The span is finished either way.
rt::Future<void> withPerformanceMonitoring(rt::Future<void> work, std::shared_ptr<PerformanceSpan> span);

}  // namespace direra
