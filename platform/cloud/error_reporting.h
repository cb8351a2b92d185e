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

// The context of a span that records nothing: all-zero ids.
const SpanContext& noOpSpanContext();

class Transaction;

// A span as it was sent: what the before-send-transaction hook reads and changes.
struct FinishedSpan {
  std::string spanId;
  std::string parentSpanId;
  std::string operation;
  std::string description;
  std::optional<std::string> status;
  nlohmann::json data = nlohmann::json::object();
};

// A timed operation. A transaction is the root span of its trace; a span with the no-op context (a transaction
// sampled out, or a child of one) records nothing. Safe from any thread.
class Span : public std::enable_shared_from_this<Span> {
 public:
  explicit Span(SpanContext context, std::string description = "") : _context(std::move(context)), _description(std::move(description)) {}
  virtual ~Span() = default;
  const SpanContext& context() const { return _context; }
  bool isNoOp() const { return _context.traceId == noOpSpanContext().traceId; }

  std::string description() const;
  void setDescription(std::string description);
  std::optional<std::string> status() const;
  nlohmann::json data() const;
  bool finished() const;
  void setStatus(std::string status);
  void setData(const std::string& key, nlohmann::json value);
  void setTag(const std::string& key, std::string value);
  std::map<std::string, std::string> tags() const;

  // A child of this span in the same transaction (a no-op span when this one records nothing or has finished).
  std::shared_ptr<Span> startChild(std::string operation, std::string description = "");
  // Ends the span with `status` when given; a transaction is then sent. Later calls do nothing.
  virtual void finish(std::optional<std::string> status = std::nullopt);

 protected:
  mutable std::mutex _mutex;
  bool _finished = false;

 private:
  friend class Transaction;
  FinishedSpan snapshot(const std::string& parentSpanId) const;

  SpanContext _context;
  std::string _description;
  std::optional<std::string> _status;
  nlohmann::json _data = nlohmann::json::object();
  std::map<std::string, std::string> _tags;
  std::string _parentSpanId;
  std::weak_ptr<Transaction> _transaction;
};

struct ReportUser {
  std::string id;
  bool operator==(const ReportUser&) const = default;
};

// A transaction as it is sent, after its hook.
struct TransactionEvent {
  std::string name;
  SpanContext context;
  std::string description;
  nlohmann::json data = nlohmann::json::object();
  std::optional<std::string> status;
  std::optional<std::map<std::string, std::string>> tags;
  std::optional<ReportUser> user;
  std::vector<FinishedSpan> spans;  // every finished child, in the order they were started
};

class Transaction : public Span {
 public:
  Transaction(std::string name, SpanContext rootContext)
      : Span(rootContext), _name(std::move(name)), _root(std::make_shared<Span>(std::move(rootContext))) {}
  const std::string& name() const { return _name; }
  const std::shared_ptr<Span>& rootSpan() const { return _root; }
  // Sends the transaction with its finished children (a no-op transaction sends nothing).
  void finish(std::optional<std::string> status = std::nullopt) override;

 private:
  friend class Span;
  void adopt(std::shared_ptr<Span> child);

  std::string _name;
  std::shared_ptr<Span> _root;
  std::vector<std::shared_ptr<Span>> _children;
};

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
  ReportLevel level = ReportLevel::error;  // the scope's level when it set one
  std::optional<std::map<std::string, std::string>> tags;  // the hub's and the scope's tags; none when neither has any
  std::optional<ReportUser> user;
};

// What the sampler of a new transaction is told.
struct SamplingContext {
  std::string name;
  std::string operation;
};

// The service's options, as the app initialises it. Rates are in [0, 1]; a hook that answers none drops the event.
struct ErrorReportingOptions {
  std::string dsn;
  std::string environment;
  double sampleRate = 1.0;
  // The share of transactions kept, per transaction; none: none kept.
  std::function<std::optional<double>(const SamplingContext&)> tracesSampler;
  double profilesSampleRate = 0.0;
  bool captureFailedRequests = true;
  bool enableUserInteractionBreadcrumbs = true;
  bool enableAutoNativeBreadcrumbs = true;
  bool attachThreads = false;
  bool enableNativeCrashHandling = true;
  bool anrEnabled = true;
  int64_t anrTimeoutIntervalMs = 5000;
  bool enableAppHangTracking = true;
  int64_t appHangTimeoutIntervalMs = 2000;
  bool enableWatchdogTerminationTracking = true;
  int64_t autoSessionTrackingIntervalMs = 30000;
  double replaySessionSampleRate = 0.0;
  double replayOnErrorSampleRate = 0.0;
  std::function<std::optional<CapturedEvent>(CapturedEvent)> beforeSend;
  std::function<std::optional<TransactionEvent>(TransactionEvent)> beforeSendTransaction;
  // Uniform draws in [0, 1) for the sample rates; none: every rate above 0 keeps everything.
  std::function<double()> random;
};

class ErrorReporting {
 public:
  static constexpr size_t kMaxEvents = 256;  // the most recent are kept

  static ErrorReporting& instance();

  // Starts the service with `options`. Before that (and after clear) captures are kept unfiltered and every
  // transaction is a no-op.
  void init(ErrorReportingOptions options);
  bool isEnabled() const;
  ErrorReportingOptions options() const;
  // Tags and user of every event and transaction from now on.
  void setTag(const std::string& key, std::string value);
  std::map<std::string, std::string> tags() const;
  void setUser(std::optional<ReportUser> user);

  // A new transaction, sampled by the options' traces sampler: a no-op one when sampled out or not enabled.
  std::shared_ptr<Transaction> startTransaction(std::string name, std::string operation);
  // The transactions sent, after their hook.
  std::vector<TransactionEvent> transactions() const;

  // The hub's current span, or null.
  std::shared_ptr<Span> currentSpan() const;
  void setCurrentSpan(std::shared_ptr<Span> span);

  // Captures an error (which may be absent) with its stack trace; `withScope` configures the event's scope.
  // Once enabled, the event passes the sample rate and the before-send hook first. Returns the event id (also
  // of a dropped event). Throws the scripted failure when one is set (see failCapturesWith).
  std::string captureException(std::exception_ptr error, std::optional<std::string> stackTrace,
                               const std::function<void(Scope&)>& withScope = {});

  std::vector<CapturedEvent> events() const;
  // Makes every capture throw `failure` (null: capture normally again).
  void failCapturesWith(std::exception_ptr failure);
  // Forgets events, transactions, spans, tags, the user and the options (not enabled any more).
  void clear();

 private:
  friend class Transaction;
  friend class Span;
  void send(TransactionEvent event);
  std::string nextSpanId();

  mutable std::mutex _mutex;
  std::shared_ptr<Span> _currentSpan;
  std::deque<CapturedEvent> _events;
  uint64_t _nextEventNumber = 1;
  std::exception_ptr _captureFailure;
  std::optional<ErrorReportingOptions> _options;
  std::map<std::string, std::string> _tags;
  std::optional<ReportUser> _user;
  std::deque<TransactionEvent> _transactions;
  uint64_t _nextSpanNumber = 1;
};

}  // namespace cloud
