#include "platform/cloud/error_reporting.h"

#include <cstdio>

namespace cloud {

const SpanContext& noOpSpanContext() {
  static const SpanContext context{.traceId = std::string(32, '0'), .spanId = std::string(16, '0'), .operation = ""};
  return context;
}

ErrorReporting& ErrorReporting::instance() {
  static ErrorReporting* service = new ErrorReporting;  // outlives threads that log during exit
  return *service;
}

std::shared_ptr<Span> ErrorReporting::currentSpan() const {
  std::lock_guard lock(_mutex);
  return _currentSpan;
}

void ErrorReporting::setCurrentSpan(std::shared_ptr<Span> span) {
  std::lock_guard lock(_mutex);
  _currentSpan = std::move(span);
}

std::string ErrorReporting::captureException(std::exception_ptr error, std::optional<std::string> stackTrace,
                                             const std::function<void(Scope&)>& withScope) {
  {
    std::lock_guard lock(_mutex);
    if (_captureFailure) std::rethrow_exception(_captureFailure);
  }
  // The callback runs outside the lock: it may ask this service for its current span.
  Scope scope;
  if (withScope) withScope(scope);
  std::lock_guard lock(_mutex);
  char id[33];
  std::snprintf(id, sizeof id, "%032llx", static_cast<unsigned long long>(_nextEventNumber++));
  _events.push_back({.eventId = id, .error = std::move(error), .stackTrace = std::move(stackTrace), .scope = std::move(scope)});
  if (_events.size() > kMaxEvents) _events.pop_front();
  return id;
}

std::vector<CapturedEvent> ErrorReporting::events() const {
  std::lock_guard lock(_mutex);
  return {_events.begin(), _events.end()};
}

void ErrorReporting::failCapturesWith(std::exception_ptr failure) {
  std::lock_guard lock(_mutex);
  _captureFailure = std::move(failure);
}

void ErrorReporting::clear() {
  std::lock_guard lock(_mutex);
  _events.clear();
  _currentSpan.reset();
  _captureFailure = nullptr;
}

}  // namespace cloud
