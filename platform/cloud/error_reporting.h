// The error-reporting and performance-monitoring service: captured exceptions with their scope (level, tags,
// contexts, span), and the hub's current span. This stand-in keeps captured events in memory for tests to read.
// Safe to call from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace cloud {

enum class ReportLevel { debug, info, warning, error, fatal };

struct SpanContext {
  std::string traceId;  // 32 hexadecimal digits
  std::string spanId;   // 16 hexadecimal digits
  std::string operation;
};

// A timed operation. A transaction is the root span of its trace.
class Span {
 public:
  explicit Span(SpanContext context) : _context(std::move(context)) {}
  virtual ~Span() = default;
  const SpanContext& context() const { return _context; }

 private:
  SpanContext _context;
};

class Transaction : public Span {
 public:
  Transaction(std::string name, SpanContext rootContext)
      : Span(rootContext), _name(std::move(name)), _root(std::make_shared<Span>(std::move(rootContext))) {}
  const std::string& name() const { return _name; }
  const std::shared_ptr<Span>& rootSpan() const { return _root; }

 private:
  std::string _name;
  std::shared_ptr<Span> _root;
};

// The context of a span that records nothing: all-zero ids.
const SpanContext& noOpSpanContext();

// What a capture's scope callback may set.
class Scope {
 public:
  void setSpan(std::shared_ptr<Span> span) { _span = std::move(span); }
  void setTag(const std::string& key, std::string value) { _tags[key] = std::move(value); }
  void setLevel(ReportLevel level) { _level = level; }
  void setContexts(const std::string& key, nlohmann::json value) { _contexts[key] = std::move(value); }

  const std::shared_ptr<Span>& span() const { return _span; }
  const std::map<std::string, std::string>& tags() const { return _tags; }
  std::optional<ReportLevel> level() const { return _level; }
  const std::map<std::string, nlohmann::json>& contexts() const { return _contexts; }

 private:
  std::shared_ptr<Span> _span;
  std::map<std::string, std::string> _tags;
  std::optional<ReportLevel> _level;
  std::map<std::string, nlohmann::json> _contexts;
};

struct CapturedEvent {
  std::string eventId;
  std::exception_ptr error;  // may be null: a message-only capture
  std::optional<std::string> stackTrace;
  Scope scope;
};

class ErrorReporting {
 public:
  static constexpr size_t kMaxEvents = 256;  // the most recent are kept

  static ErrorReporting& instance();

  // The hub's current span, or null.
  std::shared_ptr<Span> currentSpan() const;
  void setCurrentSpan(std::shared_ptr<Span> span);

  // Captures an error (which may be absent) with its stack trace; `withScope` configures the event's scope.
  // Returns the event id. Throws the scripted failure when one is set (see failCapturesWith).
  std::string captureException(std::exception_ptr error, std::optional<std::string> stackTrace,
                               const std::function<void(Scope&)>& withScope = {});

  std::vector<CapturedEvent> events() const;
  // Makes every capture throw `failure` (null: capture normally again).
  void failCapturesWith(std::exception_ptr failure);
  void clear();

 private:
  mutable std::mutex _mutex;
  std::shared_ptr<Span> _currentSpan;
  std::deque<CapturedEvent> _events;
  uint64_t _nextEventNumber = 1;
  std::exception_ptr _captureFailure;
};

}  // namespace cloud
