#include "lib/app/startup/perf_monitored_step.h"

#include "lib/app/startup/app_init_step_recorder.h"
#include "lib/logging/log.h"
#include "lib/util/test_mode/maestro_test_mode.h"

namespace direra {

namespace {

constexpr const char* kInternalError = "internal_error";

std::shared_ptr<PerformanceTracer> tracer() { return InstalledPerformanceTracer::get(); }

bool isTimeout(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PerfMonitoredStepTimeoutException&) {
    return true;
  } catch (...) {
    return false;
  }
}

bool isIsolationError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const MaestroIsolationException&) {
    return true;
  } catch (...) {
    return false;
  }
}

// Records, logs and (unless it is a time-out) captures the failure of one step.
void reportFailedStep(const PerfMonitoredStep& step, const std::shared_ptr<PerformanceSpan>& span,
                      const std::shared_ptr<AppInitStepRecorder>& recorder, std::exception_ptr error) {
  auto trace = vexa::StackTrace::current();
  bool timedOut = isTimeout(error);
  if (recorder) {
    recorder->recordSettled(step.name(), timedOut ? AppInitStepStatus::timedOut : AppInitStepStatus::failure, error,
                            trace.toString());
  }
  Logger::e(error, "Failed to process step " + step.name(), "Main", trace, {.sendToSentry = !timedOut});
  (void)span;  // its status was set by withPerformanceMonitoring
}

// Runs the step's function, turning a synchronous throw into a failed future.
rt::Future<void> startStep(const PerfMonitoredStep& step) {
  try {
    auto work = step.runINTERNAL();
    return work ? *work : rt::Future<void>::value();
  } catch (...) {
    return rt::Future<void>::error(std::current_exception());
  }
}

rt::Future<void> processStep(PerfMonitoredStep step, std::shared_ptr<PerformanceSpan> runSpan,
                             std::shared_ptr<AppInitStepRecorder> recorder) {
  if (recorder) recorder->recordStarted(step.name(), step.skipAsyncAwait());
  auto span = step.skipAsyncAwait() ? tracer()->startTransaction(step.name(), "app.init")
                                    : runSpan->startChild("app.step", step.name());
  auto previous = tracer()->currentSpan();
  tracer()->setCurrentSpan(span);
  struct RestoreSpan {
    std::shared_ptr<PerformanceSpan> previous;
    ~RestoreSpan() { tracer()->setCurrentSpan(previous); }
  };

  if (step.skipAsyncAwait()) {
    RestoreSpan restore{previous};
    auto monitored = withPerformanceMonitoring(startStep(step), span);
    monitored.onSettled([step, span, recorder](const rt::Future<void>& settled) {
      if (settled.hasError()) {
        reportFailedStep(step, span, recorder, settled.exception());
      } else if (recorder) {
        recorder->recordSettled(step.name(), AppInitStepStatus::success);
      }
    });
    co_return;
  }

  std::exception_ptr failure;
  try {
    auto monitored = withPerformanceMonitoring(startStep(step), span);
    co_await monitored;
  } catch (...) {
    failure = std::current_exception();
  }
  tracer()->setCurrentSpan(previous);
  if (!failure) {
    if (recorder) recorder->recordSettled(step.name(), AppInitStepStatus::success);
    co_return;
  }
  reportFailedStep(step, span, recorder, failure);
  if (isIsolationError(failure)) std::rethrow_exception(failure);
}

rt::Future<void> runItems(std::vector<PerfMonitoredItem> items, std::shared_ptr<PerformanceSpan> runSpan,
                          std::shared_ptr<AppInitStepRecorder> recorder) {
  for (auto& item : items) {
    if (auto* step = std::get_if<PerfMonitoredStep>(&item)) {
      auto processed = processStep(*step, runSpan, recorder);
      co_await processed;
    } else {
      std::vector<rt::Future<void>> members;
      for (auto& member : std::get<std::vector<PerfMonitoredStep>>(item)) {
        members.push_back(processStep(member, runSpan, recorder));
      }
      auto all = rt::wait(std::move(members));
      co_await all;
    }
  }
}

}  // namespace

PerfMonitoredStepTimeoutException::PerfMonitoredStepTimeoutException(std::string name, rt::Duration timeout)
    : std::runtime_error("PerfMonitoredStepTimeoutException: Step " + name + " timed out after " + timeout.toString()),
      _name(std::move(name)),
      _timeout(timeout),
      _message("Step " + _name + " timed out after " + timeout.toString()) {}

std::optional<rt::Future<void>> PerfMonitoredStep::runINTERNAL() const {
  auto work = _work();
  if (!work || skipAsyncAwait() || isBarrier()) return work;
  auto limit = timeout().value_or(kDefaultTimeout);
  auto name = _name;
  return work->timeout(limit, [name, limit] {
    return rt::Future<void>::error(PerfMonitoredStepTimeoutException(name, limit));
  });
}

rt::Future<void> withPerformanceMonitoring(rt::Future<void> work, std::shared_ptr<PerformanceSpan> span) {
  try {
    co_await work;
  } catch (...) {
    span->finish(kInternalError);
    throw;
  }
  span->finish();
}

rt::Future<void> runPerfMonitoredSteps(std::vector<PerfMonitoredItem> items, RunPerfMonitoredStepsOptions options) {
  auto outer = tracer()->currentSpan();
  auto runSpan = outer ? outer : tracer()->startTransaction(options.transactionName, options.transactionOp);
  try {
    auto run = runItems(std::move(items), runSpan, options.recorder);
    co_await run;
  } catch (...) {
    if (!outer) runSpan->finish(kInternalError);
    throw;
  }
  if (!outer) runSpan->finish();
}

}  // namespace direra
