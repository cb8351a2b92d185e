#include "platform/host/binary_messenger.h"

#include <mutex>

namespace host {

rt::Future<std::optional<Bytes>> LocalMessenger::send(std::string channel, std::optional<Bytes> message) {
  rt::Completer<std::optional<Bytes>> completer;
  // The handler is looked up when the message arrives: one removed in the meantime (its owner is gone) is
  // never called.
  rt::currentLoop().scheduleMicrotask([weak = weak_from_this(), channel = std::move(channel), completer,
                                       message = std::move(message)] {
    BinaryMessageHandler handler;
    if (auto self = weak.lock()) {
      if (auto it = self->_handlers.find(channel); it != self->_handlers.end()) handler = it->second;
    }
    if (!handler) {
      completer.complete(std::nullopt);
      return;
    }
    try {
      handler(message, [completer](std::optional<Bytes> reply) {
        if (!completer.isCompleted()) completer.complete(std::move(reply));
      });
    } catch (...) {
      // A handler that throws gives no reply, like a host whose handler crashed; the error is not lost.
      if (!completer.isCompleted()) completer.complete(std::nullopt);
      throw;
    }
  });
  return completer.future();
}

void LocalMessenger::setMessageHandler(std::string channel, BinaryMessageHandler handler) {
  if (handler) {
    _handlers[std::move(channel)] = std::move(handler);
  } else {
    _handlers.erase(channel);
  }
}

namespace {
std::mutex& slotMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<BinaryMessenger>& slot() {
  static std::shared_ptr<BinaryMessenger> s = std::make_shared<LocalMessenger>();
  return s;
}
}  // namespace

std::shared_ptr<BinaryMessenger> defaultMessenger() {
  std::lock_guard lock(slotMutex());
  return slot();
}

std::shared_ptr<BinaryMessenger> setDefaultMessenger(std::shared_ptr<BinaryMessenger> messenger) {
  if (!messenger) messenger = std::make_shared<LocalMessenger>();
  std::lock_guard lock(slotMutex());
  std::swap(slot(), messenger);
  return messenger;
}

std::string hostApiChannelName(const std::string& api, const std::string& method, const std::string& suffix) {
  std::string name = std::string(kHostApiChannelPrefix) + "." + api + "." + method;
  if (!suffix.empty()) name += "." + suffix;
  return name;
}

}  // namespace host
