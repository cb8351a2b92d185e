// A performance tracer for a test: records every span's tags, data and finish, with a current span the test
// sets.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "lib/util/performance_tracer.h"

namespace direra::testing {

class RecordedSpan final : public PerformanceSpan {
 public:
  RecordedSpan(std::string name = "", std::string operation = "") : name(std::move(name)), operation(std::move(operation)) {}
  void setTag(std::string key, std::string value) override { tags[std::move(key)] = std::move(value); }
  void setData(std::string key, nlohmann::json value) override { data[std::move(key)] = std::move(value); }
  void setDescription(std::string d) override { description = std::move(d); }
  void finish(std::optional<std::string> s) override {
    finished = true;
    status = std::move(s);
  }
  std::shared_ptr<PerformanceSpan> startChild(std::string op, std::string description) override {
    auto child = std::make_shared<RecordedSpan>(std::move(description), std::move(op));
    children.push_back(child);
    return child;
  }

  std::string name;
  std::string operation;
  std::string description;
  std::map<std::string, std::string> tags;
  std::map<std::string, nlohmann::json> data;
  bool finished = false;
  std::optional<std::string> status;
  std::vector<std::shared_ptr<RecordedSpan>> children;  // name: the child's description
};

class RecordingPerformanceTracer final : public PerformanceTracer {
 public:
  std::shared_ptr<PerformanceSpan> currentSpan() override { return current; }
  std::shared_ptr<PerformanceSpan> startTransaction(std::string name, std::string operation) override {
    auto span = std::make_shared<RecordedSpan>(std::move(name), std::move(operation));
    transactions.push_back(span);
    return span;
  }
  void setCurrentSpan(std::shared_ptr<PerformanceSpan> span) override {
    current = std::dynamic_pointer_cast<RecordedSpan>(span);
  }
  // The transactions started under `name`, in order.
  std::vector<std::shared_ptr<RecordedSpan>> transactionsNamed(const std::string& name) const {
    std::vector<std::shared_ptr<RecordedSpan>> out;
    for (auto& t : transactions) {
      if (t->name == name) out.push_back(t);
    }
    return out;
  }

  std::shared_ptr<RecordedSpan> current;  // null: no current span
  std::vector<std::shared_ptr<RecordedSpan>> transactions;
};

class ScopedRecordingPerformanceTracer {
 public:
  ScopedRecordingPerformanceTracer() : _previous(InstalledPerformanceTracer::set(tracer)) {}
  ~ScopedRecordingPerformanceTracer() { InstalledPerformanceTracer::set(_previous); }
  ScopedRecordingPerformanceTracer(const ScopedRecordingPerformanceTracer&) = delete;
  ScopedRecordingPerformanceTracer& operator=(const ScopedRecordingPerformanceTracer&) = delete;

  RecordingPerformanceTracer* operator->() { return tracer.get(); }
  const std::shared_ptr<RecordingPerformanceTracer> tracer = std::make_shared<RecordingPerformanceTracer>();

 private:
  std::shared_ptr<PerformanceTracer> _previous;
};

}  // namespace direra::testing
