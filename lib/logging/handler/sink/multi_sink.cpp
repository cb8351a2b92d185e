#include "lib/logging/handler/sink/multi_sink.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "lib/logging/core/error_text.h"
#include "lib/logging/handler/document/log_document.h"
#include "lib/logging/logger/internal_logger.h"
#include "lib/logging/logger/logger.h"

namespace direra::vexa {

namespace {

// Runs `step` on every child; the first failure is rethrown once all have run. Values that are not
// exceptions travel as an exception carrying their text.
template <typename Step>
void forEachChild(const std::vector<LogSinkPtr>& sinks, Step step, bool reportEach, bool throwOnlyWhenAllFail) {
  std::exception_ptr first;
  size_t failures = 0;
  for (const LogSinkPtr& sink : sinks) {
    try {
      step(*sink);
    } catch (const std::exception&) {
      if (!first) first = std::current_exception();
      ++failures;
      if (reportEach) {
        InternalLogger::log(LogLevel::error, "MultiSink child failure: " + std::string(sink->typeName()),
                            {.error = std::current_exception()});
      }
    } catch (...) {
      const std::exception_ptr error = std::current_exception();
      if (!first) first = std::make_exception_ptr(std::runtime_error(errorText(error)));
      ++failures;
      if (reportEach) {
        InternalLogger::log(LogLevel::error, "MultiSink child failure: " + std::string(sink->typeName()),
                            {.error = error});
      }
    }
  }
  if (first && (!throwOnlyWhenAllFail || failures == sinks.size())) std::rethrow_exception(first);
}

}  // namespace

MultiSink::MultiSink(std::vector<LogSinkPtr> sinks) : _sinks(std::move(sinks)) {
  if (_sinks.empty()) throw ArgumentError("sinks", "[]", "MultiSink must have at least one sink.");
  for (const LogSinkPtr& sink : _sinks) {
    if (dynamic_cast<const MultiSink*>(sink.get())) {
      throw ArgumentError("sinks", "MultiSink", "Recursive MultiSink is not allowed.");
    }
  }
}

void MultiSink::output(const LogDocument& document, LogLevel level, LogPipelineFactory& factory) const {
  if (document.nodes.empty()) return;
  forEachChild(
      _sinks, [&](const LogSink& sink) { sink.output(document, level, factory); }, true, true);
}

void MultiSink::flush() const {
  forEachChild(
      _sinks, [](const LogSink& sink) { sink.flush(); }, false, false);
}

void MultiSink::dispose() const {
  flush();
  forEachChild(
      _sinks, [](const LogSink& sink) { sink.dispose(); }, false, false);
}

bool MultiSink::equals(const LogConfigValue& other) const {
  const auto* multi = dynamic_cast<const MultiSink*>(&other);
  if (!multi || multi->_sinks.size() != _sinks.size()) return false;
  for (size_t i = 0; i < _sinks.size(); ++i) {
    if (!_sinks[i]->equals(*multi->_sinks[i])) return false;
  }
  return true;
}

size_t MultiSink::hash() const {
  size_t h = typeid(MultiSink).hash_code();
  for (const LogSinkPtr& sink : _sinks) hashCombine(h, sink->hash());
  return h;
}

}  // namespace direra::vexa
