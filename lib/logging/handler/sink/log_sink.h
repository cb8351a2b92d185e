// Where a handler's output ends: a sink receives each finished document. Console, print and multi sinks are
// immutable values compared by configuration and shared by any number of threads; the little state an
// encoding sink keeps lives beside it, locked.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

#include "lib/logging/core/log_level.h"

namespace direra::vexa {

class LogDocument;
class LogPipelineFactory;

class LogSink {
 public:
  virtual ~LogSink() = default;
  // Writes one entry's document; returns when done. Failures are thrown.
  virtual void output(const LogDocument& document, LogLevel level, LogPipelineFactory& factory) const = 0;
  virtual void flush() const {}
  // Flushes first where that matters; the sink can be used again afterwards, starting afresh.
  virtual void dispose() const {}

  // The runtime type's name, as failure reports show it.
  virtual std::string_view typeName() const = 0;
  // Configuration values compare by configuration; the default is identity.
  virtual bool equals(const LogSink& other) const { return this == &other; }
  virtual size_t hash() const { return std::hash<const void*>{}(this); }
};

using LogSinkPtr = std::shared_ptr<const LogSink>;

}  // namespace direra::vexa
