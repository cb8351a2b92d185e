// The error-reporting service's performance monitoring as the app uses it: tags and data on the current span,
// transactions the caller starts and finishes, and child spans. Installed by the error-reporting set-up
// (HubPerformanceTracer); until then (and without error reporting) nothing is recorded.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/util/installed.h"

namespace cloud {
class Span;
}

namespace direra {

class PerformanceSpan {
 public:
  virtual ~PerformanceSpan() = default;
  virtual void setTag(std::string key, std::string value) = 0;
  virtual void setData(std::string key, nlohmann::json value) = 0;
  // What the span did, in a few words (a tracer that keeps no descriptions ignores it).
  virtual void setDescription(std::string) {}
  // `status` as the service names them ("ok", "internal_error", ...); none: unset.
  virtual void finish(std::optional<std::string> status = std::nullopt) = 0;
  // A child span of this one; a span that records nothing when this one records nothing or has finished.
  virtual std::shared_ptr<PerformanceSpan> startChild(std::string operation, std::string description);
  // The service's span behind this one, for captures that belong to it; null when there is none.
  virtual std::shared_ptr<cloud::Span> cloudSpan() const { return nullptr; }
};

class PerformanceTracer {
 public:
  virtual ~PerformanceTracer() = default;
  // The span the current work runs in; null when there is none.
  virtual std::shared_ptr<PerformanceSpan> currentSpan() = 0;
  // A new root span; never null. The caller finishes it.
  virtual std::shared_ptr<PerformanceSpan> startTransaction(std::string name, std::string operation) = 0;
  // Makes `span` the scope's current span (null: none). Tracers without a scope ignore it.
  virtual void setCurrentSpan(std::shared_ptr<PerformanceSpan>) {}
};

class NullPerformanceSpan final : public PerformanceSpan {
 public:
  void setTag(std::string, std::string) override {}
  void setData(std::string, nlohmann::json) override {}
  void finish(std::optional<std::string>) override {}
};

class NullPerformanceTracer final : public PerformanceTracer {
 public:
  std::shared_ptr<PerformanceSpan> currentSpan() override { return nullptr; }
  std::shared_ptr<PerformanceSpan> startTransaction(std::string, std::string) override {
    return std::make_shared<NullPerformanceSpan>();
  }
};

inline std::shared_ptr<PerformanceSpan> PerformanceSpan::startChild(std::string, std::string) {
  return std::make_shared<NullPerformanceSpan>();
}

// Over the error-reporting hub: its current span, its sampled transactions, spans with their operation,
// description, status and data. A sampled-out transaction and its children record nothing.
class HubPerformanceTracer final : public PerformanceTracer {
 public:
  std::shared_ptr<PerformanceSpan> currentSpan() override;
  std::shared_ptr<PerformanceSpan> startTransaction(std::string name, std::string operation) override;
  void setCurrentSpan(std::shared_ptr<PerformanceSpan> span) override;
};

using InstalledPerformanceTracer = Installed<PerformanceTracer, NullPerformanceTracer>;

}  // namespace direra
