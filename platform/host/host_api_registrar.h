// The host's side of one typed host API: a method implementation per channel, called with the decoded
// argument list, its result or error wrapped in the reply envelope.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/host/binary_messenger.h"

namespace host {

// Thrown by a method implementation to reply with an error envelope [code, message, details].
class HostApiError : public std::runtime_error {
 public:
  HostApiError(std::string code, std::optional<std::string> message, EncodableValue details = EncodableValue())
      : std::runtime_error(code + ": " + message.value_or("")),
        code(std::move(code)),
        message(std::move(message)),
        details(std::move(details)) {}
  std::string code;
  std::optional<std::string> message;
  EncodableValue details;
};

// Registers handlers of one API on a messenger and removes them when destroyed.
class HostApiRegistrar {
 public:
  using Method = std::function<EncodableValue(const EncodableList& args)>;
  using VoidMethod = std::function<void(const EncodableList& args)>;

  HostApiRegistrar(std::shared_ptr<BinaryMessenger> messenger, std::string api, std::string suffix = "");
  ~HostApiRegistrar();
  HostApiRegistrar(HostApiRegistrar&&) = default;
  HostApiRegistrar(const HostApiRegistrar&) = delete;
  HostApiRegistrar& operator=(const HostApiRegistrar&) = delete;

  // Replies [result]. A message that cannot be decoded, or whose arguments are not a list, replies the
  // error "invalid-message"; any other exception replies "error" with its text.
  void method(const std::string& name, Method fn);
  // Replies [] on success.
  void voidMethod(const std::string& name, VoidMethod fn);

  const std::string& api() const { return _api; }

 private:
  void add(const std::string& name, std::function<EncodableValue(const EncodableList&)> fn, bool hasResult);

  std::shared_ptr<BinaryMessenger> _messenger;
  std::string _api;
  std::string _suffix;
  std::vector<std::string> _channels;
};

// Argument readers for implementations: throw HostApiError("invalid-arguments") on a wrong type.
const EncodableValue& argumentAt(const EncodableList& args, size_t index);
bool boolArgument(const EncodableList& args, size_t index);
int64_t intArgument(const EncodableList& args, size_t index);
std::string stringArgument(const EncodableList& args, size_t index);
std::vector<std::string> stringListArgument(const EncodableList& args, size_t index);

}  // namespace host
