#include "lib/channels/host_api_channel.h"

namespace direra {
namespace {

[[noreturn]] void invalidReply(const std::string& what) {
  throw PlatformException("invalid-reply", "The host sent " + what + " that cannot be read");
}

EncodableValue decodeEnvelope(const std::optional<host::Bytes>& reply, const std::string& channel, bool nonNull) {
  if (!reply) throw createConnectionError(channel);
  EncodableValue decoded;
  try {
    decoded = host::decodeMessage(*reply);
  } catch (const host::CodecError& e) {
    throw PlatformException("invalid-reply", "The reply on channel \"" + channel + "\" cannot be decoded: " + e.what());
  }
  auto list = decoded.getIf<EncodableList>();
  if (!list) throw PlatformException("invalid-reply", "The reply on channel \"" + channel + "\" is not a list");
  if (list->size() > 1) {
    auto code = (*list)[0].getIf<std::string>();
    auto message = (*list)[1].getIf<std::string>();
    throw PlatformException(code ? *code : "unknown", message ? std::optional(*message) : std::nullopt,
                            list->size() > 2 ? (*list)[2] : EncodableValue());
  }
  EncodableValue result = list->empty() ? EncodableValue() : (*list)[0];
  if (nonNull && result.isNull()) throw PlatformException("null-error", kNullErrorMessage);
  return result;
}

}  // namespace

PlatformException::PlatformException(std::string code, std::optional<std::string> message, EncodableValue details)
    : std::runtime_error("PlatformException(" + code + ", " + message.value_or("null") + ")"),
      _code(std::move(code)),
      _message(std::move(message)),
      _details(std::move(details)) {}

PlatformException createConnectionError(const std::string& channelName) {
  return PlatformException("channel-error", "Unable to establish connection on channel: \"" + channelName + "\".");
}

HostApiChannel::HostApiChannel(std::string api, std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _api(std::move(api)), _suffix(std::move(suffix)), _messenger(std::move(messenger)) {}

std::string HostApiChannel::channelName(const std::string& method) const {
  return host::hostApiChannelName(_api, method, _suffix);
}

rt::Future<EncodableValue> HostApiChannel::call(const std::string& method, std::optional<EncodableList> args) const {
  return send(method, std::move(args), false);
}

rt::Future<EncodableValue> HostApiChannel::callNonNull(const std::string& method,
                                                       std::optional<EncodableList> args) const {
  return send(method, std::move(args), true);
}

rt::Future<void> HostApiChannel::callVoid(const std::string& method, std::optional<EncodableList> args) const {
  return send(method, std::move(args), false).then([](const EncodableValue&) {});
}

rt::Future<EncodableValue> HostApiChannel::send(const std::string& method, std::optional<EncodableList> args,
                                                bool nonNull) const {
  auto messenger = _messenger ? _messenger : host::defaultMessenger();
  auto channel = channelName(method);
  std::optional<host::Bytes> message;
  if (args) message = host::encodeMessage(EncodableValue(std::move(*args)));
  return messenger->send(channel, std::move(message)).then([channel, nonNull](const std::optional<host::Bytes>& reply) {
    return decodeEnvelope(reply, channel, nonNull);
  });
}

rt::Future<void> ignoringPlatformErrors(rt::Future<void> call) {
  return call.onError<PlatformException>([](const PlatformException&) {});
}

void setHostCallHandler(const std::string& channel, HostCallHandler handle,
                        std::shared_ptr<host::BinaryMessenger> messenger) {
  if (!messenger) messenger = host::defaultMessenger();
  if (!handle) {
    messenger->setMessageHandler(channel, nullptr);
    return;
  }
  messenger->setMessageHandler(channel, [handle = std::move(handle)](const std::optional<host::Bytes>& message,
                                                                    host::BinaryReply reply) {
    EncodableValue envelope;
    try {
      handle(message);
      envelope = wrapResponse({.empty = true});
    } catch (const PlatformException& e) {
      envelope = wrapResponse({.error = host::ResponseError{e.code(), e.message(), e.details()}});
    } catch (const std::exception& e) {
      envelope = wrapResponse({.error = host::ResponseError{"error", e.what(), EncodableValue()}});
    }
    reply(host::encodeMessage(envelope));
  });
}

bool replyBool(const EncodableValue& v, const char* what) {
  auto b = v.getIf<bool>();
  if (!b) invalidReply(std::string("a ") + what + " that is not a boolean");
  return *b;
}

int64_t replyInt(const EncodableValue& v, const char* what) {
  auto i = v.asInt();
  if (!i) invalidReply(std::string("a ") + what + " that is not an integer");
  return *i;
}

std::optional<int64_t> replyOptionalInt(const EncodableValue& v, const char* what) {
  if (v.isNull()) return std::nullopt;
  return replyInt(v, what);
}

std::string replyString(const EncodableValue& v, const char* what) {
  auto s = v.getIf<std::string>();
  if (!s) invalidReply(std::string("a ") + what + " that is not a text");
  return *s;
}

std::optional<std::string> replyOptionalString(const EncodableValue& v, const char* what) {
  if (v.isNull()) return std::nullopt;
  return replyString(v, what);
}

const EncodableList& replyList(const EncodableValue& v, const char* what) {
  auto l = v.getIf<EncodableList>();
  if (!l) invalidReply(std::string("a ") + what + " that is not a list");
  return *l;
}

const EncodableList& replyRecord(const EncodableValue& v, uint8_t tag, size_t minFields, const char* what) {
  auto c = v.getIf<CustomValue>();
  if (!c || c->tag != tag) invalidReply(std::string("a ") + what + " of another type");
  auto fields = c->payload().getIf<EncodableList>();
  if (!fields || fields->size() < minFields) invalidReply(std::string("a ") + what + " with missing fields");
  return *fields;
}

EncodableList stringList(const std::vector<std::string>& values) {
  EncodableList out;
  out.reserve(values.size());
  for (auto& v : values) out.emplace_back(v);
  return out;
}

}  // namespace direra
