// Where a handler's output ends: a sink receives each finished document. Console, print and multi sinks are
// immutable values compared by configuration and shared by any number of threads; the little state an
// encoding sink keeps lives beside it, locked.
#pragma once

#include <memory>

#include "lib/logging/core/config_value.h"
#include "lib/logging/core/log_level.h"

namespace direra::vexa {

class LogDocument;
class LogPipelineFactory;

class LogSink : public LogConfigValue {
 public:
  // Writes one entry's document; returns when done. Failures are thrown.
  virtual void output(const LogDocument& document, LogLevel level, LogPipelineFactory& factory) const = 0;
  virtual void flush() const {}
  // Flushes first where that matters; the sink can be used again afterwards, starting afresh.
  virtual void dispose() const {}
};

using LogSinkPtr = std::shared_ptr<const LogSink>;

}  // namespace direra::vexa
