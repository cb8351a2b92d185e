// The server's remote commands: a typed JSON command POSTed to "/command/process/<type>", whose answer is
// {"success": bool, "data": ...}. Commands with a typed answer are sent once; queueable ones can be kept
// and sent again later (see remote_command_queue.h).
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/logging/log.h"
#include "lib/server/http/http_types.h"
#include "lib/util/result.h"
#include "platform/foundation/json_reading.h"
#include "platform/runtime/future.h"

namespace direra {

class RemoteCommand {
 public:
  virtual ~RemoteCommand() = default;
  virtual std::string remoteCommandType() const = 0;
  virtual nlohmann::ordered_json toJson() const = 0;
};

// A command that can be stored and sent again: rebuilt from its JSON by a registered factory.
class QueueableRemoteCommand : public RemoteCommand {};

// A command whose answer's "data" is read into an R.
template <class R>
class DireraDataRemoteCommand : public RemoteCommand {
 public:
  virtual R fromResponseJson(const nlohmann::json& data) const = 0;
};

// "Command failed: <status>": the server answered, but not with status 200 and "success" true.
class RemoteCommandFailedException : public std::runtime_error {
 public:
  explicit RemoteCommandFailedException(int statusCode)
      : std::runtime_error("Command failed: " + std::to_string(statusCode)), statusCode(statusCode) {}
  int statusCode;
};

std::string remoteCommandPath(const std::string& type);

// POSTs the command's JSON (never queued) and answers the response for any status.
rt::Future<HttpResponse> postRemoteCommand(std::string type, nlohmann::ordered_json body);

// Success with the server's response (any status), or Failure when no response came.
rt::Future<Result<HttpResponse>> sendRemoteCommandResult(std::shared_ptr<const RemoteCommand> command);

// Whether the answer is status 200 with a JSON object whose "success" is true.
bool isRemoteCommandSuccess(const HttpResponse& response);

// Status 200 with "success" true: Success(fromResponseJson(body["data"])); another answer: Failure with
// RemoteCommandFailedException; any exception on the way (transport, decoding, the reader) is logged and
// returned as Failure.
template <class R>
rt::Future<Result<R>> sendRemoteCommandWithResponse(std::shared_ptr<const DireraDataRemoteCommand<R>> command) {
  std::string type;
  try {
    type = command->remoteCommandType();
    HttpResponse response = co_await postRemoteCommand(type, command->toJson());
    if (response.statusCode != 200) {
      co_return Failure{std::make_exception_ptr(RemoteCommandFailedException(response.statusCode)),
                        vexa::StackTrace::current()};
    }
    auto body = foundation::parseJson(response.body);
    if (!body.is_object()) throw std::runtime_error("the answer is not a JSON object");
    auto success = body.find("success");
    if (success == body.end() || !success->is_boolean() || !success->get<bool>()) {
      co_return Failure{std::make_exception_ptr(RemoteCommandFailedException(response.statusCode)),
                        vexa::StackTrace::current()};
    }
    auto data = body.find("data");
    co_return Success<R>{command->fromResponseJson(data == body.end() ? nlohmann::json() : *data)};
  } catch (...) {
    Logger::e(std::current_exception(), "Error sending remote command: " + type, "sendRemoteCommandWithResponse");
    co_return Failure::current();
  }
}

}  // namespace direra
