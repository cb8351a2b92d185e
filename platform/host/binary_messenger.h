// Message channels between the app library and the host app: a named channel carries encoded messages one
// way and at most one reply back. On the desktop both sides live in this process and meet in one messenger.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/host/message_codec.h"
#include "platform/runtime/future.h"

namespace host {

// The answer to one message; none stands for "no reply" (nobody handles the channel). Call it at most once.
using BinaryReply = std::function<void(std::optional<Bytes>)>;
using BinaryMessageHandler = std::function<void(const std::optional<Bytes>& message, BinaryReply reply)>;

class BinaryMessenger {
 public:
  virtual ~BinaryMessenger() = default;
  // Sends `message` (none: an empty message) on `channel`. The future completes with the reply, or with none
  // when no handler is set or the handler replied with nothing; it never fails.
  virtual rt::Future<std::optional<Bytes>> send(std::string channel, std::optional<Bytes> message) = 0;
  // Sets (or, with an empty handler, removes) the handler of `channel`.
  virtual void setMessageHandler(std::string channel, BinaryMessageHandler handler) = 0;
};

// Both sides in one process, on the event loop: a handler runs in a later microtask, as if the message had
// crossed to the other side. Held by std::shared_ptr.
class LocalMessenger final : public BinaryMessenger, public std::enable_shared_from_this<LocalMessenger> {
 public:
  rt::Future<std::optional<Bytes>> send(std::string channel, std::optional<Bytes> message) override;
  void setMessageHandler(std::string channel, BinaryMessageHandler handler) override;
  bool hasHandler(const std::string& channel) const { return _handlers.count(channel) > 0; }

 private:
  std::map<std::string, BinaryMessageHandler> _handlers;
};

// The messenger the app library's bindings use unless given one: a LocalMessenger until the host sets its own.
std::shared_ptr<BinaryMessenger> defaultMessenger();
// Installs `messenger` (null: a fresh LocalMessenger); returns the one it replaced.
std::shared_ptr<BinaryMessenger> setDefaultMessenger(std::shared_ptr<BinaryMessenger> messenger);

// The common prefix of every typed host-API channel, the same for the app library and the host.
inline constexpr const char* kHostApiChannelPrefix = "direra.host_api";

// prefix + "." + api + "." + method, then "." + suffix when a suffix is set.
std::string hostApiChannelName(const std::string& api, const std::string& method, const std::string& suffix = "");

}  // namespace host
