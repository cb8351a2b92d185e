// One output route of the logging engine: filters decide whether a record concerns it, then its engine formats
// the record into a document, decorates it and hands it to the sink. The logger offers each record to every
// handler of its name in turn.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "lib/logging/logger/log_entry.h"

namespace direra::vexa {

class LogFormatter;
class LogSink;
class LogFilter;
class LogDecorator;
class LogEngine;
using LogDecoratorList = std::vector<std::shared_ptr<const LogDecorator>>;

class Handler {
 public:
  // The handler's configuration; immutable once made, shared by every thread that logs.
  struct Args {
    std::shared_ptr<const LogFormatter> formatter;  // required
    std::shared_ptr<const LogSink> sink;            // required
    std::vector<std::shared_ptr<const LogFilter>> filters;
    std::shared_ptr<const LogEngine> engine;  // the standard engine when absent
    // Held as one shared list: the decorator pipeline is cached by the list's identity.
    std::shared_ptr<const LogDecoratorList> decorators;
  };
  explicit Handler(Args args);
  virtual ~Handler() = default;

  // Writes or drops the record; a failure is thrown. Runs on the thread that logged, possibly on several
  // threads at once, so implementations lock what they share. The record is only lent: copy what is kept.
  // A disposed handler may still see records of calls already under way and must drop them quietly.
  virtual void log(const LogEntry& entry);
  virtual void flush();
  // Releases the sink. Called once the handler is configured for no logger any more. A failing sink is
  // reported on the engine's own channel, never thrown.
  virtual void dispose();

  // Names used in the engine's failure reports ("Handler failure: <type> with sink <sink type>").
  virtual std::string_view typeName() const { return "Handler"; }
  virtual std::string_view sinkTypeName() const;
  // The object written to: handlers that share it keep each other's sink from being disposed.
  virtual const void* sink() const;
  // Same class, equal formatter and sink, equal filters and decorators element by element; identity for
  // handlers that route records their own way.
  virtual bool equals(const Handler& other) const;
  size_t hash() const;

  const std::shared_ptr<const LogFormatter>& formatter() const { return _args.formatter; }
  const std::shared_ptr<const LogSink>& sinkPtr() const { return _args.sink; }
  const std::vector<std::shared_ptr<const LogFilter>>& filters() const { return _args.filters; }
  const std::shared_ptr<const LogEngine>& engine() const { return _args.engine; }
  const std::shared_ptr<const LogDecoratorList>& decorators() const { return _args.decorators; }

 protected:
  // For handlers that route records their own way (test doubles, background handlers): no pipeline.
  Handler() = default;

 private:
  Args _args;
};

using HandlerPtr = std::shared_ptr<Handler>;

}  // namespace direra::vexa
