// Runs a handler's pipeline for one record: format into a document, decorate, hand it to the sink.
#pragma once

#include <atomic>
#include <memory>
#include <string_view>
#include <typeinfo>

#include "lib/logging/core/config_value.h"
#include "lib/logging/handler/handler.h"

namespace direra::vexa {

class LogEngine : public LogConfigValue {
 public:
  // Returns when the sink is done with the record (or it was dropped); failures of any stage are thrown.
  virtual void execute(const LogEntry& entry, const LogFormatter& formatter,
                       const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const = 0;
  // Engines hold no configuration: two of one class are equal. Their type name is the registry name that
  // configurations use ("StandardEngine", "ArenaEngine", "NativeEngine").
  bool equals(const LogConfigValue& other) const override { return typeid(other) == typeid(*this); }
  size_t hash() const override { return typeid(*this).hash_code(); }
};

using LogEnginePtr = std::shared_ptr<const LogEngine>;

class LogDocument;
class LogPipelineFactory;
// The steps the standard and arena engines share: format into `document`, decorate it, and hand it to the sink
// when it holds at least one node. Everything is taken from and given to `factory`.
void formatDecorateOutput(const LogEntry& entry, const LogFormatter& formatter,
                          const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink,
                          LogDocument& document, LogPipelineFactory& factory);

// Fresh objects for every record: the simple path that is always right.
class StandardEngine final : public LogEngine {
 public:
  static const LogEnginePtr& instance();
  void execute(const LogEntry& entry, const LogFormatter& formatter,
               const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const override;
  std::string_view typeName() const override { return "StandardEngine"; }
};

// Pooled objects from the calling thread's arena, all given back after each record, failures included.
class ArenaEngine final : public LogEngine {
 public:
  void execute(const LogEntry& entry, const LogFormatter& formatter,
               const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const override;
  std::string_view typeName() const override { return "ArenaEngine"; }
};

// The arena path, writing the document as binary IR and rendering that straight to an automatic console
// encoder's sink. Any other sink falls back to the standard engine, with one warning per engine.
class NativeEngine final : public LogEngine {
 public:
  void execute(const LogEntry& entry, const LogFormatter& formatter,
               const std::shared_ptr<const LogDecoratorList>& decorators, const LogSink& sink) const override;
  std::string_view typeName() const override { return "NativeEngine"; }
  bool hasWarned() const { return _warned.load(std::memory_order_relaxed); }

 private:
  mutable std::atomic<bool> _warned{false};
};

}  // namespace direra::vexa
