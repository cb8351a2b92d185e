#include "lib/server/remote_command/queued_remote_command_store.h"

#include <algorithm>

#include "lib/logging/log.h"
#include "lib/server/remote_command/queued_remote_command_file.h"
#include "platform/foundation/json_reading.h"
#include "platform/os/atomic_file.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/clock.h"
#include "platform/runtime/isolate.h"

namespace direra {

namespace {

constexpr const char* kTag = "RemoteCommandQueue";

}  // namespace

std::filesystem::path JsonFileQueuedRemoteCommandStore::file() {
  if (!_file) _file = os::pathProvider()->documentsDirectory() / fileName;
  return *_file;
}

rt::Future<void> JsonFileQueuedRemoteCommandStore::ensureLoaded() {
  if (_loaded) return rt::Future<void>::value();
  if (_loading) return *_loading;
  std::filesystem::path path;
  try {
    path = file();
  } catch (...) {
    return rt::Future<void>::error(std::current_exception());
  }
  auto self = shared_from_this();
  int64_t nowMillis = rt::clock().nowMicros() / 1000;
  _loading = rt::Isolate::run([path, nowMillis] { return readQueuedRemoteCommandFile(path, nowMillis); })
                 .then([self](const QueuedRemoteCommandFile& content) {
                   self->_entries = content.entries;
                   self->_unreadable = content.unreadable;
                   self->_loaded = true;
                   self->_loading.reset();
                   if (content.problem) Logger::w(*content.problem, kTag);
                   if (!content.unreadable.empty()) {
                     Logger::w(std::to_string(content.unreadable.size()) + " queued remote command(s) cannot be read and are kept unsent", kTag);
                   }
                 })
                 .catchError([self](std::exception_ptr e) {
                   self->_loading.reset();  // the next call tries again
                   std::rethrow_exception(e);
                 });
  return *_loading;
}

rt::Future<std::vector<QueuedRemoteCommandEntry>> JsonFileQueuedRemoteCommandStore::loadAll() {
  auto self = shared_from_this();
  co_await ensureLoaded();
  auto entries = self->_entries;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const auto& a, const auto& b) { return a.createdAt.isBefore(b.createdAt); });
  co_return entries;
}

rt::Future<void> JsonFileQueuedRemoteCommandStore::put(QueuedRemoteCommandEntry entry) {
  auto self = shared_from_this();
  co_await ensureLoaded();
  auto it = std::find_if(self->_entries.begin(), self->_entries.end(), [&](const auto& e) { return e.id == entry.id; });
  if (it != self->_entries.end()) {
    *it = std::move(entry);
  } else {
    self->_entries.push_back(std::move(entry));
  }
  co_await self->persist();
}

rt::Future<void> JsonFileQueuedRemoteCommandStore::remove(std::string id) {
  auto self = shared_from_this();
  co_await ensureLoaded();
  auto before = self->_entries.size();
  std::erase_if(self->_entries, [&](const auto& e) { return e.id == id; });
  if (self->_entries.size() != before) co_await self->persist();
}

rt::Future<void> JsonFileQueuedRemoteCommandStore::persist() {
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const auto& e : _entries) list.push_back(e.toJson());
  for (const auto& raw : _unreadable) list.push_back(foundation::parseJson<nlohmann::ordered_json>(raw.dump()));
  std::string text = nlohmann::ordered_json{{"version", 1}, {"entries", std::move(list)}}.dump(2);
  auto path = file();
  // Writes land in the order they were made; a failed write does not stop the next one.
  _lastWrite = _lastWrite.catchError([](std::exception_ptr) {}).then([path, text = std::move(text)] {
    return rt::Isolate::run([path, text] { os::writeFileAtomically(path, text); });
  });
  return _lastWrite;
}

}  // namespace direra
