// The app library's side of a typed host API: one channel per method, a request of positional arguments, and
// the reply envelope decoded into the result or a PlatformException (no reply, an error reply, a null result
// where one is required, or a reply that cannot be read).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/binary_messenger.h"
#include "platform/host/message_codec.h"
#include "platform/runtime/future.h"

namespace direra {

using host::CustomValue;
using host::EncodableList;
using host::EncodableMap;
using host::EncodableValue;
using host::wrapResponse;

// A failure reported by the host app, or about reaching it.
class PlatformException : public std::runtime_error {
 public:
  PlatformException(std::string code, std::optional<std::string> message = std::nullopt,
                    EncodableValue details = EncodableValue());
  const std::string& code() const { return _code; }
  const std::optional<std::string>& message() const { return _message; }
  const EncodableValue& details() const { return _details; }

 private:
  std::string _code;
  std::optional<std::string> _message;
  EncodableValue _details;
};

inline constexpr const char* kNullErrorMessage = "Host platform returned null value for non-null return value.";

// "channel-error", "Unable to establish connection on channel: \"<name>\"."
PlatformException createConnectionError(const std::string& channelName);

class HostApiChannel {
 public:
  // `messenger` null: the process's default messenger, looked up on each call.
  explicit HostApiChannel(std::string api, std::string suffix = "",
                          std::shared_ptr<host::BinaryMessenger> messenger = nullptr);

  std::string channelName(const std::string& method) const;
  // Sends the arguments (none: an empty message) and gives element 0 of the reply (null for an empty one).
  rt::Future<EncodableValue> call(const std::string& method, std::optional<EncodableList> args = std::nullopt) const;
  // The same; a null result fails with "null-error".
  rt::Future<EncodableValue> callNonNull(const std::string& method,
                                         std::optional<EncodableList> args = std::nullopt) const;
  // The same, for a method without a result.
  rt::Future<void> callVoid(const std::string& method, std::optional<EncodableList> args = std::nullopt) const;

 private:
  rt::Future<EncodableValue> send(const std::string& method, std::optional<EncodableList> args, bool nonNull) const;

  std::string _api;
  std::string _suffix;
  std::shared_ptr<host::BinaryMessenger> _messenger;
};

// `call`, with a platform error turned into `fallback`; other errors pass through.
template <class T>
rt::Future<T> orOnPlatformError(rt::Future<T> call, T fallback) {
  return call.template onError<PlatformException>([fallback](const PlatformException&) { return fallback; });
}
// `call`, with a platform error ignored; other errors pass through.
rt::Future<void> ignoringPlatformErrors(rt::Future<void> call);

// The app's side of a host-to-app call on `channel`: `handle` gets the call's message and the reply is []
// when it returns, [code, message, details] when it throws a PlatformException, ["error", what] for another
// exception. A null `handle` removes the handler; a null `messenger` is the process's default messenger.
using HostCallHandler = std::function<void(const std::optional<host::Bytes>& message)>;
void setHostCallHandler(const std::string& channel, HostCallHandler handle,
                        std::shared_ptr<host::BinaryMessenger> messenger = nullptr);

// Readers of results and record fields: a value of the wrong type fails with PlatformException("invalid-reply").
bool replyBool(const EncodableValue& v, const char* what);
int64_t replyInt(const EncodableValue& v, const char* what);
std::optional<int64_t> replyOptionalInt(const EncodableValue& v, const char* what);
std::string replyString(const EncodableValue& v, const char* what);
std::optional<std::string> replyOptionalString(const EncodableValue& v, const char* what);
const EncodableList& replyList(const EncodableValue& v, const char* what);
// The fields of a record sent as `tag` followed by its field list, with at least `minFields` of them.
const EncodableList& replyRecord(const EncodableValue& v, uint8_t tag, size_t minFields, const char* what);
EncodableList stringList(const std::vector<std::string>& values);

}  // namespace direra
