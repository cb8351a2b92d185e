// One output route of the logging engine. The logger offers each record to every handler of its name in turn.
#pragma once

#include <memory>
#include <string_view>

#include "lib/logging/logger/log_entry.h"

namespace direra::vexa {

class Handler {
 public:
  virtual ~Handler() = default;

  // Writes or drops the record; a failure is thrown. Runs on the thread that logged, possibly on several
  // threads at once, so implementations lock what they share. The record is only lent: copy what is kept.
  // A disposed handler may still see records of calls already under way and must drop them quietly.
  virtual void log(const LogEntry& entry) = 0;
  virtual void flush() {}
  // Releases the sink. Called once the handler is configured for no logger any more.
  virtual void dispose() {}

  // Names used in the engine's failure reports ("Handler failure: <type> with sink <sink type>").
  virtual std::string_view typeName() const = 0;
  virtual std::string_view sinkTypeName() const = 0;
  // The object written to: handlers that share it keep each other's sink from being disposed.
  virtual const void* sink() const { return this; }
  // Configuration values compare by configuration; the default is identity.
  virtual bool equals(const Handler& other) const { return this == &other; }
};

using HandlerPtr = std::shared_ptr<Handler>;

}  // namespace direra::vexa
