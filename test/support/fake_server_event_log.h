// The API server's event log for a test: records every event the app sends, in order.
#pragma once

#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "lib/server/event_log/server_event_log.h"

namespace direra::testing {

struct SentServerEvent {
  std::string name;
  nlohmann::ordered_json properties;
  RizizerodadoLogLevel level;
  double sampleRate;
};

class FakeServerEventLog final : public ServerEventLog {
 public:
  rt::Future<void> logEventToRizizerodado(std::string name, nlohmann::ordered_json properties,
                                          RizizerodadoLogLevel level, double sampleRate) override {
    if (failure) return rt::Future<void>::error(failure);
    events.push_back({std::move(name), std::move(properties), level, sampleRate});
    return rt::Future<void>::value();
  }
  std::vector<SentServerEvent> named(const std::string& name) const {
    std::vector<SentServerEvent> out;
    for (const auto& e : events) {
      if (e.name == name) out.push_back(e);
    }
    return out;
  }
  std::vector<SentServerEvent> events;
  std::exception_ptr failure;  // when set, every send fails with it and nothing is recorded
};

class ScopedFakeServerEventLog {
 public:
  ScopedFakeServerEventLog() : _previous(InstalledServerEventLog::set(log)) {}
  ~ScopedFakeServerEventLog() { InstalledServerEventLog::set(_previous); }
  ScopedFakeServerEventLog(const ScopedFakeServerEventLog&) = delete;
  ScopedFakeServerEventLog& operator=(const ScopedFakeServerEventLog&) = delete;

  std::shared_ptr<FakeServerEventLog> log = std::make_shared<FakeServerEventLog>();

 private:
  std::shared_ptr<ServerEventLog> _previous;
};

}  // namespace direra::testing
