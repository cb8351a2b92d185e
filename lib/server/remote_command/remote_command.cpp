#include "lib/server/remote_command/remote_command.h"

#include "lib/server/api/rizizerodado_client.h"
#include "platform/foundation/json_reading.h"

namespace direra {

std::string remoteCommandPath(const std::string& type) { return "/command/process/" + type; }

rt::Future<HttpResponse> postRemoteCommand(std::string type, nlohmann::ordered_json body) {
  return postRizizerodado(remoteCommandPath(type), std::move(body), false);
}

rt::Future<Result<HttpResponse>> sendRemoteCommandResult(std::shared_ptr<const RemoteCommand> command) {
  try {
    HttpResponse response = co_await postRemoteCommand(command->remoteCommandType(), command->toJson());
    co_return Success<HttpResponse>{std::move(response)};
  } catch (...) {
    co_return Failure::current();
  }
}

bool isRemoteCommandSuccess(const HttpResponse& response) {
  if (response.statusCode != 200) return false;
  auto body = foundation::parseJsonOrDiscarded(response.body);
  if (!body.is_object()) return false;
  auto success = body.find("success");
  return success != body.end() && success->is_boolean() && success->get<bool>();
}

}  // namespace direra
