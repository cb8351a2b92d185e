// A scriptable host app for tests of the typed channels: per channel it answers with a result, an error
// envelope, raw bytes, or no reply at all (the default), speaking the same envelopes as the real host, and
// records every call. Installed as the default messenger while a ScopedFakeHost lives.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/binary_messenger.h"
#include "platform/host/message_codec.h"

namespace direra::testing {

class FakeHost final : public host::BinaryMessenger, public std::enable_shared_from_this<FakeHost> {
 public:
  struct Call {
    std::string channel;
    std::optional<host::EncodableValue> message;  // none: an empty message
  };
  using Answer = std::function<std::optional<host::Bytes>(const std::optional<host::EncodableValue>& message)>;

  // Replies [result].
  void answer(const std::string& api, const std::string& method, host::EncodableValue result) {
    answerEnvelope(api, method, host::wrapResponse({.result = std::move(result)}));
  }
  // Replies with the envelope as given ([], [x], [code, message, details], or anything else).
  void answerEnvelope(const std::string& api, const std::string& method, host::EncodableValue envelope) {
    _answers[host::hostApiChannelName(api, method)] = [bytes = host::encodeMessage(envelope)](const auto&) {
      return std::optional<host::Bytes>(bytes);
    };
  }
  void answerError(const std::string& api, const std::string& method, std::string code,
                   std::optional<std::string> message, host::EncodableValue details = {}) {
    answerEnvelope(api, method, host::wrapResponse({.error = host::ResponseError{std::move(code), std::move(message), std::move(details)}}));
  }
  void answerBytes(const std::string& api, const std::string& method, host::Bytes bytes) {
    _answers[host::hostApiChannelName(api, method)] = [bytes = std::move(bytes)](const auto&) {
      return std::optional<host::Bytes>(bytes);
    };
  }
  // Answers with whatever `fn` builds from the decoded message.
  void answerWith(const std::string& api, const std::string& method, Answer fn) {
    _answers[host::hostApiChannelName(api, method)] = std::move(fn);
  }
  void noReply(const std::string& api, const std::string& method) { _answers.erase(host::hostApiChannelName(api, method)); }

  // Sends a host-to-app call to the handler the app set; the decoded reply envelope, or none without a handler.
  rt::Future<std::optional<host::EncodableValue>> callApp(const std::string& channel, std::optional<host::Bytes> message) {
    rt::Completer<std::optional<host::EncodableValue>> completer;
    auto it = _appHandlers.find(channel);
    if (it == _appHandlers.end()) {
      completer.complete(std::nullopt);
    } else {
      it->second(message, [completer](std::optional<host::Bytes> reply) {
        completer.complete(reply ? std::optional(host::decodeMessage(*reply)) : std::nullopt);
      });
    }
    return completer.future();
  }

  rt::Future<std::optional<host::Bytes>> send(std::string channel, std::optional<host::Bytes> message) override {
    std::optional<host::EncodableValue> decoded;
    if (message) decoded = host::decodeMessage(*message);
    calls.push_back({channel, decoded});
    auto it = _answers.find(channel);
    std::optional<host::Bytes> reply = it == _answers.end() ? std::nullopt : it->second(decoded);
    return rt::Future<std::optional<host::Bytes>>::value(std::move(reply));
  }

  void setMessageHandler(std::string channel, host::BinaryMessageHandler handler) override {
    if (handler) {
      _appHandlers[std::move(channel)] = std::move(handler);
    } else {
      _appHandlers.erase(channel);
    }
  }
  bool hasAppHandler(const std::string& channel) const { return _appHandlers.count(channel) > 0; }

  // The arguments of the last call on a channel (none when there was none or it was empty).
  std::optional<host::EncodableValue> lastMessage(const std::string& api, const std::string& method) const {
    auto channel = host::hostApiChannelName(api, method);
    for (auto it = calls.rbegin(); it != calls.rend(); ++it) {
      if (it->channel == channel) return it->message;
    }
    return std::nullopt;
  }

  std::vector<Call> calls;

 private:
  std::map<std::string, Answer> _answers;
  std::map<std::string, host::BinaryMessageHandler> _appHandlers;
};

class ScopedFakeHost {
 public:
  ScopedFakeHost() : _previous(host::setDefaultMessenger(fake)) {}
  ~ScopedFakeHost() { host::setDefaultMessenger(_previous); }
  ScopedFakeHost(const ScopedFakeHost&) = delete;
  ScopedFakeHost& operator=(const ScopedFakeHost&) = delete;

  FakeHost* operator->() { return fake.get(); }
  FakeHost& operator*() { return *fake; }

  std::shared_ptr<FakeHost> fake = std::make_shared<FakeHost>();

 private:
  std::shared_ptr<host::BinaryMessenger> _previous;
};

}  // namespace direra::testing
