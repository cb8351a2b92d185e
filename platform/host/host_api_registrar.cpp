#include "platform/host/host_api_registrar.h"

namespace host {
namespace {

[[noreturn]] void badArgument(size_t index, const char* expected) {
  throw HostApiError("invalid-arguments", "Argument " + std::to_string(index) + " is not " + expected);
}

}  // namespace

HostApiRegistrar::HostApiRegistrar(std::shared_ptr<BinaryMessenger> messenger, std::string api, std::string suffix)
    : _messenger(std::move(messenger)), _api(std::move(api)), _suffix(std::move(suffix)) {}

HostApiRegistrar::~HostApiRegistrar() {
  if (!_messenger) return;
  for (auto& channel : _channels) _messenger->setMessageHandler(channel, nullptr);
}

void HostApiRegistrar::method(const std::string& name, Method fn) { add(name, std::move(fn), true); }

void HostApiRegistrar::voidMethod(const std::string& name, VoidMethod fn) {
  add(
      name,
      [fn = std::move(fn)](const EncodableList& args) {
        fn(args);
        return EncodableValue();
      },
      false);
}

void HostApiRegistrar::add(const std::string& name, std::function<EncodableValue(const EncodableList&)> fn,
                           bool hasResult) {
  auto channel = hostApiChannelName(_api, name, _suffix);
  _channels.push_back(channel);
  _messenger->setMessageHandler(channel, [fn = std::move(fn), hasResult](const std::optional<Bytes>& message,
                                                                          BinaryReply reply) {
    EncodableValue envelope;
    try {
      EncodableList args;
      if (message && !message->empty()) {
        auto decoded = decodeMessage(*message);
        if (auto list = decoded.getIf<EncodableList>()) {
          args = *list;
        } else if (!decoded.isNull()) {
          throw HostApiError("invalid-message", "The arguments are not a list");
        }
      }
      auto result = fn(args);
      envelope = hasResult ? wrapResponse({.result = std::move(result)}) : wrapResponse({.empty = true});
    } catch (const HostApiError& e) {
      envelope = wrapResponse({.error = ResponseError{e.code, e.message, e.details}});
    } catch (const CodecError& e) {
      envelope = wrapResponse({.error = ResponseError{"invalid-message", e.what(), EncodableValue()}});
    } catch (const std::exception& e) {
      envelope = wrapResponse({.error = ResponseError{"error", e.what(), EncodableValue()}});
    }
    reply(encodeMessage(envelope));
  });
}

const EncodableValue& argumentAt(const EncodableList& args, size_t index) {
  if (index >= args.size()) {
    throw HostApiError("invalid-arguments", "Argument " + std::to_string(index) + " is missing");
  }
  return args[index];
}

bool boolArgument(const EncodableList& args, size_t index) {
  auto v = argumentAt(args, index).getIf<bool>();
  if (!v) badArgument(index, "a boolean");
  return *v;
}

int64_t intArgument(const EncodableList& args, size_t index) {
  auto v = argumentAt(args, index).asInt();
  if (!v) badArgument(index, "an integer");
  return *v;
}

std::string stringArgument(const EncodableList& args, size_t index) {
  auto v = argumentAt(args, index).getIf<std::string>();
  if (!v) badArgument(index, "a text");
  return *v;
}

std::vector<std::string> stringListArgument(const EncodableList& args, size_t index) {
  auto list = argumentAt(args, index).getIf<EncodableList>();
  if (!list) badArgument(index, "a list of texts");
  std::vector<std::string> out;
  for (auto& e : *list) {
    auto s = e.getIf<std::string>();
    if (!s) badArgument(index, "a list of texts");
    out.push_back(*s);
  }
  return out;
}

}  // namespace host
