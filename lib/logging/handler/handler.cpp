#include "lib/logging/handler/handler.h"

#include <exception>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "lib/logging/handler/decorator/log_decorator.h"
#include "lib/logging/handler/engine/log_engine.h"
#include "lib/logging/handler/filter/log_filter.h"
#include "lib/logging/handler/formatter/log_formatter.h"
#include "lib/logging/handler/sink/log_sink.h"
#include "lib/logging/logger/internal_logger.h"

namespace direra::vexa {

Handler::Handler(Args args) : _args(std::move(args)) {
  if (!_args.formatter || !_args.sink) throw std::invalid_argument("Handler needs a formatter and a sink");
  if (!_args.engine) _args.engine = StandardEngine::instance();
  if (!_args.decorators) _args.decorators = std::make_shared<const LogDecoratorList>();
}

void Handler::log(const LogEntry& entry) {
  for (const auto& filter : _args.filters) {
    if (!filter->shouldLog(entry)) return;
  }
  _args.engine->execute(entry, *_args.formatter, _args.decorators, *_args.sink);
}

void Handler::flush() {
  if (_args.sink) _args.sink->flush();
}

void Handler::dispose() {
  if (!_args.sink) return;
  try {
    _args.sink->dispose();
  } catch (...) {
    InternalLogger::log(LogLevel::error, "Handler sink disposal failed for " + std::string(_args.sink->typeName()),
                        {.error = std::current_exception()});
  }
}

std::string_view Handler::sinkTypeName() const { return _args.sink ? _args.sink->typeName() : "none"; }

const void* Handler::sink() const { return _args.sink ? static_cast<const void*>(_args.sink.get()) : this; }

namespace {
template <typename T, typename Same>
bool sameElements(const std::vector<T>& a, const std::vector<T>& b, Same same) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i] != b[i] && !same(*a[i], *b[i])) return false;
  }
  return true;
}
}  // namespace

bool Handler::equals(const Handler& other) const {
  if (this == &other) return true;
  if (!_args.formatter || !other._args.formatter || typeid(*this) != typeid(other)) return false;
  const auto sameValue = [](const auto& a, const auto& b) { return a.equals(b); };
  return _args.formatter->equals(*other._args.formatter) && _args.sink->equals(*other._args.sink) &&
         sameElements(_args.filters, other._args.filters, sameValue) &&
         sameElements(*_args.decorators, *other._args.decorators, sameValue);
}

size_t Handler::hash() const {
  if (!_args.formatter) return std::hash<const void*>{}(this);
  // The engine is left out: handlers equal by configuration must hash alike whatever engine they run.
  size_t h = _args.formatter->hash();
  hashCombine(h, _args.sink->hash());
  for (const auto& filter : _args.filters) hashCombine(h, filter->hash());
  for (const auto& decorator : *_args.decorators) hashCombine(h, decorator->hash());
  return h;
}

}  // namespace direra::vexa
