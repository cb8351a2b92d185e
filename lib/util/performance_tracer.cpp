#include "lib/util/performance_tracer.h"

#include "platform/cloud/error_reporting.h"

namespace direra {

namespace {

class HubSpan final : public PerformanceSpan {
 public:
  explicit HubSpan(std::shared_ptr<cloud::Span> span) : _span(std::move(span)) {}
  void setTag(std::string key, std::string value) override { _span->setTag(key, std::move(value)); }
  void setData(std::string key, nlohmann::json value) override { _span->setData(key, std::move(value)); }
  void setDescription(std::string description) override { _span->setDescription(std::move(description)); }
  void finish(std::optional<std::string> status) override { _span->finish(std::move(status)); }
  std::shared_ptr<PerformanceSpan> startChild(std::string operation, std::string description) override {
    return std::make_shared<HubSpan>(_span->startChild(std::move(operation), std::move(description)));
  }
  std::shared_ptr<cloud::Span> cloudSpan() const override { return _span; }

 private:
  std::shared_ptr<cloud::Span> _span;
};

}  // namespace

std::shared_ptr<PerformanceSpan> HubPerformanceTracer::currentSpan() {
  auto span = cloud::ErrorReporting::instance().currentSpan();
  if (!span) return nullptr;
  return std::make_shared<HubSpan>(std::move(span));
}

std::shared_ptr<PerformanceSpan> HubPerformanceTracer::startTransaction(std::string name, std::string operation) {
  return std::make_shared<HubSpan>(cloud::ErrorReporting::instance().startTransaction(std::move(name), std::move(operation)));
}

void HubPerformanceTracer::setCurrentSpan(std::shared_ptr<PerformanceSpan> span) {
  cloud::ErrorReporting::instance().setCurrentSpan(span ? span->cloudSpan() : nullptr);
}

}  // namespace direra
