// The persistent remote command queue: a queueable command is sent at once; when no answer comes or the
// server is temporarily unable (408, 429, any 5xx or other non-4xx answer) it is stored and sent again by
// later processing passes (at start-up, after a success, when connectivity returns) until it succeeds, fails
// permanently (any other 4xx, or status 200 without "success" true) or is 24 hours old.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/server/remote_command/queued_remote_command_store.h"
#include "lib/server/remote_command/remote_command.h"
#include "lib/util/installed.h"
#include "platform/runtime/duration.h"
#include "platform/runtime/stream.h"

namespace direra {

// Rebuilds a command of one type from its stored JSON body; may throw on a body it cannot read.
using QueuedRemoteCommandFactory = std::function<std::shared_ptr<const QueueableRemoteCommand>(const nlohmann::json&)>;

class QueuedRemoteCommandRegistry {
 public:
  // Adds or replaces the factory of `type`. Thread-safe.
  static void registerFactory(const std::string& type, QueuedRemoteCommandFactory factory);
  static QueuedRemoteCommandFactory factoryFor(const std::string& type);
  static void clearForTesting();

 private:
  static std::mutex& mutex();
  static std::map<std::string, QueuedRemoteCommandFactory>& factories();
};

// A command resent as it was stored: its type and JSON body, without a typed form.
class StoredRemoteCommand final : public QueueableRemoteCommand {
 public:
  StoredRemoteCommand(std::string type, nlohmann::ordered_json body) : _type(std::move(type)), _body(std::move(body)) {}
  std::string remoteCommandType() const override { return _type; }
  nlohmann::ordered_json toJson() const override { return _body; }

 private:
  std::string _type;
  nlohmann::ordered_json _body;
};

// Start-up: the queued command types. Until their features register typed factories, each is resent as
// stored (StoredRemoteCommand), which sends the same JSON.
void registerQueuedRemoteCommandFactories();

struct QueuedRemoteCommandSuccess {
  std::shared_ptr<const QueueableRemoteCommand> command;
};

enum class RemoteCommandDelivery { delivered, transientFailure, permanentFailure };
RemoteCommandDelivery classifyRemoteCommandResponse(const HttpResponse& response);
// No answer: transient, except while server access is blocked (nothing of an isolated run is ever sent later).
RemoteCommandDelivery classifyRemoteCommandError(const std::exception_ptr& error);

inline constexpr rt::Duration kQueuedRemoteCommandMaxAge = rt::Duration::hours(24);

class RemoteCommandQueue : public std::enable_shared_from_this<RemoteCommandQueue> {
 public:
  // Null: the JSON file in the documents folder.
  explicit RemoteCommandQueue(std::shared_ptr<QueuedRemoteCommandStore> store = nullptr);

  // Completes when the first attempt and any storing are done. Never fails; every outcome is logged.
  rt::Future<void> queueRemoteCommand(std::shared_ptr<const QueueableRemoteCommand> command);
  // One pass at a time: a call during a pass returns that pass, which then runs once more. Never fails.
  rt::Future<void> processRemoteCommandQueue();
  // Every delivered command, at once or from the queue.
  rt::Stream<QueuedRemoteCommandSuccess> successStream() const { return _success.stream(); }

  QueuedRemoteCommandStore& store() { return *_store; }

 private:
  struct Attempt {
    RemoteCommandDelivery delivery;
    std::string detail;  // status or error text, for logs
  };
  rt::Future<Attempt> attempt(std::string type, nlohmann::ordered_json body);
  rt::Future<void> runPasses();
  rt::Future<void> onePass();

  std::shared_ptr<QueuedRemoteCommandStore> _store;
  rt::StreamController<QueuedRemoteCommandSuccess> _success = rt::StreamController<QueuedRemoteCommandSuccess>::broadcast();
  std::optional<rt::Future<void>> _pass;
  bool _runAgain = false;
};

using InstalledRemoteCommandQueue = Installed<RemoteCommandQueue, RemoteCommandQueue>;

rt::Future<void> queueRemoteCommand(std::shared_ptr<const QueueableRemoteCommand> command);
rt::Future<void> processRemoteCommandQueue();
rt::Stream<QueuedRemoteCommandSuccess> queuedRemoteCommandSuccessStream();

}  // namespace direra
