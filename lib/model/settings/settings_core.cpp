#include "lib/model/settings/settings_core.h"

#include <typeinfo>

#include "lib/controller/settings/e2e_test_mode_source.h"
#include "lib/data/marlune/neighbours/marlune_side_hooks.h"
#include "lib/logging/log.h"
#include "lib/logging/stack_trace/stack_trace.h"
#include "lib/server/api/rizizerodado_client.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/analytics.h"
#include "platform/boxstore/errors.h"
#include "platform/foundation/utf16.h"

namespace direra {

namespace {
std::string notRegisteredText(const std::string& name, const std::optional<std::string>& type) {
  return "Setting " + name + " of type " + type.value_or("null") +
         " is not registered or is registered to a different type. You may need to restart the app or register an "
         "encoder for the given type.";
}
}  // namespace

SettingNotRegistered::SettingNotRegistered(std::string name, std::optional<std::string> type)
    : std::logic_error(notRegisteredText(name, type)), settingName(std::move(name)), settingType(std::move(type)) {}

SecureSettingReadError::SecureSettingReadError(std::string b, std::string k, std::string kd)
    : std::runtime_error("cannot read " + b + " setting " + k + " (" + kd + ")"),
      box(std::move(b)), key(std::move(k)), kind(std::move(kd)) {}

// ---- Broadcasters ----

SettingsBroadcaster::SettingsBroadcaster() = default;

rt::Stream<SettingChangeEvent> SettingsBroadcaster::stream() {
  if (!_controller) _controller.emplace(rt::StreamController<SettingChangeEvent>::broadcast());
  return _controller->stream();
}

void SettingsBroadcaster::emit(SettingChangeEvent event) {
  _writtenKeys.push_back(event.key);
  // Listeners registered when the emit starts; one removed meanwhile is skipped.
  std::vector<std::shared_ptr<KeyListener>> targets;
  for (const auto& e : _listeners) {
    if (e.keys.count(event.key)) targets.push_back(e.fn);
  }
  if (_controller) _controller->add(event);
  for (const auto& fn : targets) {
    if (*fn) (*fn)(event);
  }
}

uint64_t SettingsBroadcaster::addKeyListener(std::set<std::string> keys, KeyListener listener) {
  uint64_t id = _nextId++;
  _listeners.push_back({id, std::move(keys), std::make_shared<KeyListener>(std::move(listener))});
  return id;
}

void SettingsBroadcaster::removeKeyListener(uint64_t id) {
  for (auto it = _listeners.begin(); it != _listeners.end(); ++it) {
    if (it->id == id) {
      *it->fn = nullptr;
      _listeners.erase(it);
      return;
    }
  }
}

SettingsBroadcaster& settingsBroadcasterForBox(std::string_view boxName) {
  static SettingsBroadcaster plain;
  static SettingsBroadcaster encrypted;
  return boxName == kSecureSettingsBoxName ? encrypted : plain;
}

SettingsKeysListenable::SettingsKeysListenable(std::string boxName, std::set<std::string> keys)
    : _boxName(std::move(boxName)), _keys(std::move(keys)) {}

SettingsKeysListenable::~SettingsKeysListenable() {
  auto& b = settingsBroadcasterForBox(_boxName);
  for (const auto& [id, sub] : _subscriptions) b.removeKeyListener(sub);
}

foundation::ListenerId SettingsKeysListenable::addListener(foundation::VoidCallback listener) {
  auto id = _nextId++;
  _subscriptions[id] = settingsBroadcasterForBox(_boxName).addKeyListener(
      _keys, [listener = std::move(listener)](const SettingChangeEvent&) { listener(); });
  return id;
}

void SettingsKeysListenable::removeListener(foundation::ListenerId id) {
  auto it = _subscriptions.find(id);
  if (it == _subscriptions.end()) return;
  settingsBroadcasterForBox(_boxName).removeKeyListener(it->second);
  _subscriptions.erase(it);
}

// ---- Module-level operations ----

bool isSettingsBoxName(std::string_view name) { return name == kSettingsBoxName || name == kSecureSettingsBoxName; }

bool isSettingsBoxOpen() { return InstalledSettingsBoxSource::get()->openBox(kSettingsBoxName) != nullptr; }

std::vector<std::string> settingsBoxWrittenKeys(std::string_view box) {
  return settingsBroadcasterForBox(box).writtenKeys();
}

std::optional<std::vector<std::pair<std::string, boxstore::Value>>> readSettingsBoxFromHive(std::string_view name) {
  auto box = InstalledSettingsBoxSource::get()->openBox(name);
  if (!box) return std::nullopt;
  std::vector<std::pair<std::string, boxstore::Value>> out;
  for (const auto& key : box->keys()) {
    std::string text = key.toString();
    if (isSettingKeptOffDrift(text)) continue;
    out.emplace_back(std::move(text), box->get(key));
  }
  return out;
}

rt::Future<void> writeSettingsBoxDirect(std::string name, std::vector<std::string> keysToDelete,
                                        std::vector<std::pair<std::string, boxstore::Value>> valuesToPut) {
  auto box = InstalledSettingsBoxSource::get()->openBox(name);
  if (!box) return rt::Future<void>::error(std::make_exception_ptr(rt::StateError(name + " box not open")));
  try {
    if (!valuesToPut.empty()) {
      std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> puts;
      puts.reserve(valuesToPut.size());
      for (auto& [k, v] : valuesToPut) puts.emplace_back(boxstore::BoxKey(k), std::move(v));
      box->putAll(std::move(puts));
    }
    if (!keysToDelete.empty()) {
      std::vector<boxstore::BoxKey> keys(keysToDelete.begin(), keysToDelete.end());
      box->deleteAll(keys);
    }
  } catch (...) {
    clearAllSettingsCaches();
    return rt::Future<void>::error(std::current_exception());
  }
  clearAllSettingsCaches();
  return rt::Future<void>::value();
}

void logSettingsWriteSkipped(std::string_view keyName, const nlohmann::ordered_json& value,
                             const nlohmann::ordered_json& extras, bool isEncrypted) {
  nlohmann::ordered_json props;
  props["setting_type"] = keyName;
  props["value"] = isEncrypted ? nlohmann::ordered_json("<redacted>") : value;
  props["stack_trace"] = vexa::StackTrace::current().toString();
  if (extras.is_object()) {
    for (const auto& [k, v] : extras.items()) props[k] = v;
  }
  rt::unawaited(logEventToRizizerodado("settings_write_skipped", std::move(props), RizizerodadoLogLevel::WARNING));
}

int64_t settingValueSize(const boxstore::Value& value) {
  using K = boxstore::Value::Kind;
  switch (value.kind()) {
    case K::null:
    case K::boolean:
      return 1;
    case K::object:
      return 1;
    case K::text:
      return foundation::utf16Length(value.asString());
    case K::list: {
      int64_t sum = 0;
      for (const auto& item : value.asList()) sum += settingValueSize(item);
      return sum;
    }
    case K::textMap: {
      int64_t sum = 0;
      for (const auto& [k, v] : value.asTextMap()) sum += foundation::utf16Length(k) + settingValueSize(v);
      return sum;
    }
    case K::valueMap: {
      int64_t sum = 0;
      for (const auto& [k, v] : value.asValueMap()) sum += settingValueSize(k) + settingValueSize(v);
      return sum;
    }
    default:
      return static_cast<int64_t>(storedTextForm(value).size());
  }
}

namespace {
SettingSizeAlertSender& sizeAlertSender() {
  static SettingSizeAlertSender sender = [](std::string key, std::string channel, std::string message) {
    rt::unawaited(sendSlackMessage(std::move(key), std::move(channel), std::move(message)));
  };
  return sender;
}
}  // namespace

SettingSizeAlertSender setSettingSizeAlertSenderForTesting(SettingSizeAlertSender sender) {
  std::swap(sizeAlertSender(), sender);
  return sender;
}

// ---- Managers ----

std::vector<SettingsManagerBase*>& allSettingsManagers() {
  static std::vector<SettingsManagerBase*> managers;
  return managers;
}

void clearAllSettingsCaches() {
  for (auto* m : allSettingsManagers()) m->clearSettingsCache();
}

SettingsManagerBase::SettingsManagerBase() { allSettingsManagers().push_back(this); }

SettingsManagerBase::~SettingsManagerBase() {
  auto& all = allSettingsManagers();
  std::erase(all, this);
}

std::shared_ptr<boxstore::Box> SettingsManagerBase::boxOf(std::string_view name) {
  return InstalledSettingsBoxSource::get()->openBox(name);
}

void SettingsManagerBase::checkSettingSize(const std::string& storageName, int64_t measure) {
  if (measure <= kSettingSizeAlertThreshold) return;
  auto& sender = sizeAlertSender();
  if (!sender) return;
  sender("settings_size_check", "misc-automated-logs",
         "Setting " + storageName + " is too large (" + std::to_string(measure) +
             " bytes). Please consider using a different storage mechanism.");
}

namespace {
bool& readReportAllowed() {
  static bool allowed = true;
  return allowed;
}

rt::Future<void> reportUnreadableSetting(std::string storageName) {
  auto analytics = InstalledAnalytics::get();
  if (!analytics || dynamic_cast<NullAnalytics*>(analytics.get())) {
    readReportAllowed() = true;
    co_return;
  }
  try {
    // The end-to-end test's own closed-box reads are not worth an event.
    auto underTestFuture = InstalledE2eTestModeSource::get()->isInMaestroTest();
    const bool underTest = co_await underTestFuture;
    if (!underTest) {
      analytics->logEvent("setting read error", nlohmann::ordered_json{{"setting_name", storageName}});
    }
  } catch (...) {
    readReportAllowed() = true;
    throw;
  }
  readReportAllowed() = true;
}
}  // namespace

void SettingsManagerBase::logUnableToReadSetting(const std::string& storageName) {
  // One report at a time; nothing before the key-value store is initialised.
  if (!readReportAllowed()) return;
  if (!InstalledSettingsBoxSource::get()->storeInitialized()) return;
  readReportAllowed() = false;
  rt::unawaited(reportUnreadableSetting(storageName));
}

SettingsManagerBase::ReadRecording::ReadRecording(const MarluneSettingConfigBase& config) : _config(config), _startUs(-1) {
  try {
    _startUs = InstalledHiveHydrationRecorder::get()->nowUs();
  } catch (...) {
    // Instrumentation never changes what the read does.
  }
}

SettingsManagerBase::ReadRecording::~ReadRecording() {
  if (_startUs < 0) return;
  try {
    InstalledHiveHydrationRecorder::get()->recordSettingsRead(std::string(_config.boxName()), fromSql, _startUs);
  } catch (...) {
  }
}

void SettingsManagerBase::resetCorruptionMetadata() {
  try {
    InstalledHiveMetadataHooks::get()->resetHiveMetadata();
  } catch (...) {
    // The summary is refreshed again at the next tracked write.
  }
}

std::optional<boxstore::Value> SettingsManagerBase::readRaw(const MarluneSettingConfigBase& config, boxstore::Box& box,
                                                            bool* fromSql) {
  auto served = InstalledSettingsDriftWriteCoordination::get()->servedValue(config.boxName(), config.storageName);
  if (served) {
    if (fromSql) *fromSql = true;
    return *served;
  }
  const boxstore::Value* v = box.find(boxstore::BoxKey(config.storageName));
  if (!v) return std::nullopt;
  return *v;
}

void SettingsManagerBase::rethrowReadError(const MarluneSettingConfigBase& config) {
  if (!config.isEncrypted) throw;
  // The original text may quote the stored secret; keep only the kind of failure.
  std::string kind = "unreadable value";
  try {
    throw;
  } catch (const boxstore::TypeError&) {
    kind = "type error";
  } catch (const rt::FormatException&) {
    kind = "format error";
  } catch (...) {
  }
  throw SecureSettingReadError(std::string(config.boxName()), config.storageName, kind);
}

namespace {

rt::Future<void> startBoxWrite(std::string boxName, std::string key, std::optional<boxstore::Value> value) {
  auto box = InstalledSettingsBoxSource::get()->openBox(boxName);
  if (!box) return rt::Future<void>::error(std::make_exception_ptr(rt::StateError(boxName + " box not open")));
  try {
    if (value) {
      box->put(boxstore::BoxKey(key), *value);
    } else {
      box->deleteKey(boxstore::BoxKey(key));
    }
  } catch (...) {
    return rt::Future<void>::error(std::current_exception());
  }
  return rt::Future<void>::value();
}

rt::Future<void> writeThroughCoordination(std::shared_ptr<MarluneSettingConfigBase> config,
                                          std::optional<boxstore::Value> stored) {
  const std::string box(config->boxName());
  const std::string key = config->storageName;
  const bool isDelete = !stored.has_value();
  auto coordination = InstalledSettingsDriftWriteCoordination::get();
  if (auto mark = coordination->driftStaleMarkBeforeEarlyWrite(box, key)) co_await *mark;
  if (!InstalledSettingsBoxSource::get()->openBox(box)) {
    throw rt::StateError(box + " box not open; " + key + (isDelete ? " not deleted" : " not saved"));
  }
  const boxstore::Value value = stored.value_or(boxstore::Value());
  auto started = coordination->beginAndStartSettingWrite(
      box, key, [box, key, stored] { return startBoxWrite(box, key, stored); }, isDelete, value);
  bool landed = co_await coordination->awaitSettingHiveWrite(box, key, started.write, isDelete, value, started.revert,
                                                             started.journalToken);
  if (landed) coordination->afterHiveSettingWrite(box, key);
  settingsBroadcasterForBox(box).emit(SettingChangeEvent{key, stored});
  co_await rt::delayed(rt::Duration::zero());
  if (landed) {
    try {
      co_await coordination->mirrorSettingWrite(box, key, value, isDelete, started.journalToken);
    } catch (...) {
      // The mirror reports its own failures; the settings write stands.
    }
  }
}

}  // namespace

rt::Future<void> SettingsManagerBase::saveStored(std::shared_ptr<MarluneSettingConfigBase> config,
                                                 boxstore::Value stored, int64_t sizeMeasure) {
  checkSettingSize(config->storageName, sizeMeasure);
  return writeThroughCoordination(std::move(config), std::move(stored));
}

rt::Future<void> SettingsManagerBase::deleteStored(std::shared_ptr<MarluneSettingConfigBase> config) {
  if (!boxOf(config->boxName())) {
    return rt::Future<void>::error(std::make_exception_ptr(rt::StateError(
        std::string(config->boxName()) + " box not open; " + config->storageName + " not deleted")));
  }
  return writeThroughCoordination(std::move(config), std::nullopt);
}

}  // namespace direra
