// Fans one document out to several sinks, in turn. A failing child is reported and the others still run;
// only when every child failed does the first failure reach the caller.
#pragma once

#include <vector>

#include "lib/logging/handler/sink/log_sink.h"

namespace direra::vexa {

class MultiSink final : public LogSink {
 public:
  // Throws ArgumentError for an empty list or one that holds a MultiSink.
  explicit MultiSink(std::vector<LogSinkPtr> sinks);

  const std::vector<LogSinkPtr>& sinks() const { return _sinks; }

  void output(const LogDocument& document, LogLevel level, LogPipelineFactory& factory) const override;
  // Every child, then the first failure, if any.
  void flush() const override;
  void dispose() const override;
  std::string_view typeName() const override { return "MultiSink"; }
  bool equals(const LogConfigValue& other) const override;
  size_t hash() const override;

 private:
  std::vector<LogSinkPtr> _sinks;
};

}  // namespace direra::vexa
