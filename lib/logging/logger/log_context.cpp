#include "lib/logging/logger/log_context.h"

namespace direra::vexa {
namespace {
thread_local const LogContextMap* tCurrent = nullptr;
}  // namespace

const LogContextMap* LogContext::current() { return tCurrent; }

std::optional<LogContextMap> LogContext::merge(const std::optional<LogContextMap>& callContext) {
  const LogContextMap* scope = tCurrent;
  if (!scope || scope->empty()) return callContext;
  if (!callContext || callContext->empty()) return *scope;
  LogContextMap merged = *scope;
  for (const auto& [key, value] : callContext->items()) merged[key] = value;
  return merged;
}

LogContext::Scope::Scope(LogContextMap context) : _context(std::move(context)), _previous(tCurrent) {
  tCurrent = &_context;
}

LogContext::Scope::~Scope() { tCurrent = _previous; }

}  // namespace direra::vexa
