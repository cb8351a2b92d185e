#include "lib/server/remote_command/remote_command_queue.h"

#include "lib/logging/core/error_text.h"
#include "lib/server/access/server_access.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/util/random_id.h"
#include "platform/foundation/json_reading.h"

namespace direra {

namespace {
constexpr const char* kTag = "RemoteCommandQueue";

// A dropped command is reported to the server's event log as well as the app's log.
void reportDropped(const std::string& type, const std::string& reason) {
  Logger::w("Dropping remote command " + type + ": " + reason, kTag);
  rt::unawaited(logEventToRizizerodado("queued_remote_command_dropped", {{"type", type}, {"reason", reason}},
                                       RizizerodadoLogLevel::WARNING));
}
}  // namespace

std::mutex& QueuedRemoteCommandRegistry::mutex() {
  static std::mutex m;
  return m;
}

std::map<std::string, QueuedRemoteCommandFactory>& QueuedRemoteCommandRegistry::factories() {
  static std::map<std::string, QueuedRemoteCommandFactory> f;
  return f;
}

void QueuedRemoteCommandRegistry::registerFactory(const std::string& type, QueuedRemoteCommandFactory factory) {
  std::lock_guard lock(mutex());
  factories()[type] = std::move(factory);
}

QueuedRemoteCommandFactory QueuedRemoteCommandRegistry::factoryFor(const std::string& type) {
  std::lock_guard lock(mutex());
  auto it = factories().find(type);
  return it == factories().end() ? QueuedRemoteCommandFactory() : it->second;
}

void QueuedRemoteCommandRegistry::clearForTesting() {
  std::lock_guard lock(mutex());
  factories().clear();
}

void registerQueuedRemoteCommandFactories() {
  for (const char* type : {"submitChallengeGoalCompletion", "createFriendQuestionAnswer"}) {
    QueuedRemoteCommandRegistry::registerFactory(type, [type = std::string(type)](const nlohmann::json& body) {
      return std::make_shared<StoredRemoteCommand>(type, foundation::parseJson<nlohmann::ordered_json>(body.dump()));
    });
  }
}

RemoteCommandDelivery classifyRemoteCommandResponse(const HttpResponse& response) {
  if (isRemoteCommandSuccess(response)) return RemoteCommandDelivery::delivered;
  int s = response.statusCode;
  if (s == 408 || s == 429) return RemoteCommandDelivery::transientFailure;
  // The server understood and refused: sending the same command again cannot help.
  if ((s >= 400 && s < 500) || s == 200) return RemoteCommandDelivery::permanentFailure;
  return RemoteCommandDelivery::transientFailure;
}

RemoteCommandDelivery classifyRemoteCommandError(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const AnonymizedBackupException&) {
    return RemoteCommandDelivery::permanentFailure;
  } catch (...) {
    return RemoteCommandDelivery::transientFailure;
  }
}

RemoteCommandQueue::RemoteCommandQueue(std::shared_ptr<QueuedRemoteCommandStore> store)
    : _store(store ? std::move(store) : std::make_shared<JsonFileQueuedRemoteCommandStore>()) {}

rt::Future<RemoteCommandQueue::Attempt> RemoteCommandQueue::attempt(std::string type, nlohmann::ordered_json body) {
  try {
    HttpResponse response = co_await postRemoteCommand(type, std::move(body));
    co_return Attempt{classifyRemoteCommandResponse(response), "status " + std::to_string(response.statusCode)};
  } catch (...) {
    auto error = std::current_exception();
    co_return Attempt{classifyRemoteCommandError(error), vexa::errorText(error)};
  }
}

rt::Future<void> RemoteCommandQueue::queueRemoteCommand(std::shared_ptr<const QueueableRemoteCommand> command) {
  auto self = shared_from_this();
  std::string type;
  try {
    type = command->remoteCommandType();
    nlohmann::ordered_json body = command->toJson();
    Attempt result = co_await attempt(type, body);
    switch (result.delivery) {
      case RemoteCommandDelivery::delivered:
        Logger::i("Remote command " + type + " delivered", kTag);
        _success.add({command});
        rt::unawaited(processRemoteCommandQueue());
        break;
      case RemoteCommandDelivery::permanentFailure:
        reportDropped(type, result.detail);
        break;
      case RemoteCommandDelivery::transientFailure: {
        QueuedRemoteCommandEntry entry{generateUuidV4(), type, body.dump(), rt::DateTime::now().toUtc()};
        co_await _store->put(std::move(entry));
        Logger::i("Remote command " + type + " queued for a later attempt (" + result.detail + ")", kTag);
        break;
      }
    }
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to send or queue remote command " + type, kTag);
  }
}

rt::Future<void> RemoteCommandQueue::processRemoteCommandQueue() {
  if (_pass) {
    _runAgain = true;
    return *_pass;
  }
  auto pass = runPasses();
  if (!pass.isCompleted()) _pass = pass;
  return pass;
}

rt::Future<void> RemoteCommandQueue::runPasses() {
  auto self = shared_from_this();
  do {
    _runAgain = false;
    try {
      co_await onePass();
    } catch (...) {
      Logger::e(std::current_exception(), "Processing the remote command queue failed", kTag);
    }
  } while (_runAgain);
  _pass.reset();
}

rt::Future<void> RemoteCommandQueue::onePass() {
  auto entries = co_await _store->loadAll();
  const auto now = rt::DateTime::now().toUtc();
  for (const auto& entry : entries) {
    if (now.difference(entry.createdAt) >= kQueuedRemoteCommandMaxAge) {
      Logger::w("Dropping remote command " + entry.typeName + " queued at " + entry.createdAt.toIso8601String() +
                    ": too old",
                kTag);
      co_await _store->remove(entry.id);
      continue;
    }
    std::shared_ptr<const QueueableRemoteCommand> command;
    if (auto factory = QueuedRemoteCommandRegistry::factoryFor(entry.typeName)) {
      try {
        command = factory(foundation::parseJson(entry.jsonBody));
      } catch (...) {
        Logger::e(std::current_exception(), "Cannot rebuild queued remote command " + entry.typeName, kTag);
      }
    } else {
      Logger::w("No factory for queued remote command " + entry.typeName, kTag);
    }
    if (!command) {
      co_await _store->remove(entry.id);
      continue;
    }
    Attempt result = co_await attempt(entry.typeName, command->toJson());
    switch (result.delivery) {
      case RemoteCommandDelivery::delivered:
        Logger::i("Queued remote command " + entry.typeName + " delivered", kTag);
        co_await _store->remove(entry.id);
        _success.add({command});
        break;
      case RemoteCommandDelivery::permanentFailure:
        reportDropped(entry.typeName, result.detail);
        co_await _store->remove(entry.id);
        break;
      case RemoteCommandDelivery::transientFailure:
        Logger::i("Queued remote command " + entry.typeName + " kept for a later pass (" + result.detail + ")", kTag);
        break;
    }
  }
}

rt::Future<void> queueRemoteCommand(std::shared_ptr<const QueueableRemoteCommand> command) {
  return InstalledRemoteCommandQueue::get()->queueRemoteCommand(std::move(command));
}

rt::Future<void> processRemoteCommandQueue() { return InstalledRemoteCommandQueue::get()->processRemoteCommandQueue(); }


rt::Stream<QueuedRemoteCommandSuccess> queuedRemoteCommandSuccessStream() {
  return InstalledRemoteCommandQueue::get()->successStream();
}

}  // namespace direra
