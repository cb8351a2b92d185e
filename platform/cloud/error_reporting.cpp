#include "platform/cloud/error_reporting.h"

#include <cstdio>

namespace cloud {

namespace {

constexpr size_t kMaxTransactions = 256;

std::string hexId(uint64_t number, int digits) {
  char id[33];
  std::snprintf(id, sizeof id, "%0*llx", digits, static_cast<unsigned long long>(number));
  return id;
}

bool keeps(const std::function<double()>& random, double rate) {
  if (rate <= 0) return false;
  if (rate >= 1) return true;
  return !random || random() < rate;
}

}  // namespace

const SpanContext& noOpSpanContext() {
  static const SpanContext context{.traceId = std::string(32, '0'), .spanId = std::string(16, '0'), .operation = ""};
  return context;
}

// ---- spans ----

std::string Span::description() const {
  std::lock_guard lock(_mutex);
  return _description;
}

void Span::setDescription(std::string description) {
  std::lock_guard lock(_mutex);
  _description = std::move(description);
}

std::optional<std::string> Span::status() const {
  std::lock_guard lock(_mutex);
  return _status;
}

nlohmann::json Span::data() const {
  std::lock_guard lock(_mutex);
  return _data;
}

bool Span::finished() const {
  std::lock_guard lock(_mutex);
  return _finished;
}

void Span::setStatus(std::string status) {
  std::lock_guard lock(_mutex);
  _status = std::move(status);
}

void Span::setData(const std::string& key, nlohmann::json value) {
  std::lock_guard lock(_mutex);
  _data[key] = std::move(value);
}

void Span::setTag(const std::string& key, std::string value) {
  std::lock_guard lock(_mutex);
  _tags[key] = std::move(value);
}

std::map<std::string, std::string> Span::tags() const {
  std::lock_guard lock(_mutex);
  return _tags;
}

std::shared_ptr<Span> Span::startChild(std::string operation, std::string description) {
  std::shared_ptr<Transaction> transaction;
  {
    std::lock_guard lock(_mutex);
    transaction = _transaction.lock();
  }
  if (!transaction) {
    if (auto self = std::dynamic_pointer_cast<Transaction>(shared_from_this())) transaction = self;
  }
  if (isNoOp() || !transaction || finished()) {
    SpanContext context = noOpSpanContext();
    context.operation = std::move(operation);
    return std::make_shared<Span>(std::move(context), std::move(description));
  }
  auto child = std::make_shared<Span>(
      SpanContext{.traceId = context().traceId,
                  .spanId = ErrorReporting::instance().nextSpanId(),
                  .operation = std::move(operation)},
      std::move(description));
  child->_parentSpanId = context().spanId;
  child->_transaction = transaction;
  transaction->adopt(child);
  return child;
}

void Span::finish(std::optional<std::string> status) {
  std::lock_guard lock(_mutex);
  if (_finished) return;
  _finished = true;
  if (status) _status = std::move(status);
}

FinishedSpan Span::snapshot(const std::string& parentSpanId) const {
  std::lock_guard lock(_mutex);
  return {.spanId = _context.spanId,
          .parentSpanId = _parentSpanId.empty() ? parentSpanId : _parentSpanId,
          .operation = _context.operation,
          .description = _description,
          .status = _status,
          .data = _data};
}

void Transaction::adopt(std::shared_ptr<Span> child) {
  std::lock_guard lock(_mutex);
  _children.push_back(std::move(child));
}

void Transaction::finish(std::optional<std::string> status) {
  std::vector<std::shared_ptr<Span>> children;
  {
    std::lock_guard lock(_mutex);
    if (_finished) return;
    _finished = true;
    children = _children;
  }
  if (status) setStatus(*status);
  if (isNoOp()) return;
  TransactionEvent event{
      .name = _name, .context = context(), .description = description(), .data = data(), .status = this->status()};
  for (const auto& child : children) {
    if (child->finished()) event.spans.push_back(child->snapshot(context().spanId));
  }
  auto spanTags = tags();
  if (!spanTags.empty()) event.tags = spanTags;
  ErrorReporting::instance().send(std::move(event));
}

// ---- the hub ----

ErrorReporting& ErrorReporting::instance() {
  static ErrorReporting* service = new ErrorReporting;  // outlives threads that log during exit
  return *service;
}

void ErrorReporting::init(ErrorReportingOptions options) {
  std::lock_guard lock(_mutex);
  _options = std::move(options);
}

bool ErrorReporting::isEnabled() const {
  std::lock_guard lock(_mutex);
  return _options.has_value();
}

ErrorReportingOptions ErrorReporting::options() const {
  std::lock_guard lock(_mutex);
  return _options.value_or(ErrorReportingOptions{});
}

void ErrorReporting::setTag(const std::string& key, std::string value) {
  std::lock_guard lock(_mutex);
  _tags[key] = std::move(value);
}

std::map<std::string, std::string> ErrorReporting::tags() const {
  std::lock_guard lock(_mutex);
  return _tags;
}

void ErrorReporting::setUser(std::optional<ReportUser> user) {
  std::lock_guard lock(_mutex);
  _user = std::move(user);
}

std::shared_ptr<Span> ErrorReporting::currentSpan() const {
  std::lock_guard lock(_mutex);
  return _currentSpan;
}

void ErrorReporting::setCurrentSpan(std::shared_ptr<Span> span) {
  std::lock_guard lock(_mutex);
  _currentSpan = std::move(span);
}

std::shared_ptr<Transaction> ErrorReporting::startTransaction(std::string name, std::string operation) {
  std::optional<ErrorReportingOptions> options;
  {
    std::lock_guard lock(_mutex);
    options = _options;
  }
  bool sampled = false;
  // The sampler runs outside the lock: it may ask the app (a staff account, a flag) what it needs.
  if (options && options->tracesSampler) {
    auto rate = options->tracesSampler(SamplingContext{.name = name, .operation = operation});
    sampled = rate && keeps(options->random, *rate);
  }
  if (!sampled) {
    SpanContext context = noOpSpanContext();
    context.operation = std::move(operation);
    return std::make_shared<Transaction>(std::move(name), std::move(context));
  }
  std::lock_guard lock(_mutex);
  uint64_t number = _nextSpanNumber++;
  return std::make_shared<Transaction>(
      std::move(name),
      SpanContext{.traceId = hexId(number, 32), .spanId = hexId(number, 16), .operation = std::move(operation)});
}

std::string ErrorReporting::nextSpanId() {
  std::lock_guard lock(_mutex);
  return hexId(_nextSpanNumber++, 16);
}

void ErrorReporting::send(TransactionEvent event) {
  std::optional<ErrorReportingOptions> options;
  {
    std::lock_guard lock(_mutex);
    options = _options;
    if (!_tags.empty()) {
      auto tags = _tags;
      if (event.tags) tags.insert(event.tags->begin(), event.tags->end());
      event.tags = std::move(tags);
    }
    if (!event.user) event.user = _user;
  }
  if (!options) return;
  std::optional<TransactionEvent> sent = std::move(event);
  if (options->beforeSendTransaction) sent = options->beforeSendTransaction(std::move(*sent));
  if (!sent) return;
  std::lock_guard lock(_mutex);
  _transactions.push_back(std::move(*sent));
  if (_transactions.size() > kMaxTransactions) _transactions.pop_front();
}

std::vector<TransactionEvent> ErrorReporting::transactions() const {
  std::lock_guard lock(_mutex);
  return {_transactions.begin(), _transactions.end()};
}

std::string ErrorReporting::captureException(std::exception_ptr error, std::optional<std::string> stackTrace,
                                             const std::function<void(Scope&)>& withScope) {
  std::optional<ErrorReportingOptions> options;
  CapturedEvent event;
  {
    std::lock_guard lock(_mutex);
    if (_captureFailure) std::rethrow_exception(_captureFailure);
    options = _options;
    event.eventId = hexId(_nextEventNumber++, 32);
    if (!_tags.empty()) event.tags = _tags;
    event.user = _user;
  }
  // The callback and the hooks run outside the lock: they may ask this service for its current span.
  Scope scope;
  if (withScope) withScope(scope);
  event.error = std::move(error);
  event.stackTrace = std::move(stackTrace);
  event.level = scope.level().value_or(ReportLevel::error);
  if (!scope.tags().empty()) {
    auto tags = event.tags.value_or(std::map<std::string, std::string>{});
    for (const auto& [k, v] : scope.tags()) tags[k] = v;
    event.tags = std::move(tags);
  }
  event.scope = std::move(scope);
  std::string id = event.eventId;
  std::optional<CapturedEvent> sent = std::move(event);
  if (options) {
    if (!keeps(options->random, options->sampleRate)) return id;
    if (options->beforeSend) sent = options->beforeSend(std::move(*sent));
    if (!sent) return id;
  }
  std::lock_guard lock(_mutex);
  _events.push_back(std::move(*sent));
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
  _transactions.clear();
  _currentSpan.reset();
  _captureFailure = nullptr;
  _options.reset();
  _tags.clear();
  _user.reset();
}

}  // namespace cloud
