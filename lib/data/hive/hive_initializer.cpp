#include "lib/data/hive/hive_initializer.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <system_error>
#include <typeindex>

#include "lib/data/hive/hive_neighbours.h"
#include "lib/data/hive/hive_registrar.h"
#include "lib/data/hive/secure_settings_key.h"
#include "lib/data/marlune/legacy/legacy_records.h"
#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "lib/data/marlune/neighbours/hive_box_access.h"
#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/data/sql/neighbours/staff_status.h"
#include "lib/logging/core/debug_print.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/model/settings/settings_boxes.h"
#include "lib/server/neighbours/account_id.h"
#include "lib/server/neighbours/analytics.h"
#include "lib/server/neighbours/build_number.h"
#include "lib/util/marlune_date_adapter.h"
#include "lib/util/random.h"
#include "lib/util/random_id.h"
#include "lib/util/test_mode/maestro_test_mode.h"
#include "platform/boxstore/cipher.h"
#include "platform/os/path_provider.h"
#include "platform/runtime/timer.h"

namespace direra {

namespace {

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

using vexa::errorText;

// The OS error of a file-system failure; none for any other error.
std::optional<int> fileSystemErrorCode(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const boxstore::FileSystemError& e) {
    return e.osError();
  } catch (const std::filesystem::filesystem_error& e) {
    return e.code().value();
  } catch (...) {
    return std::nullopt;
  }
}

struct ModuleState {
  std::shared_ptr<boxstore::BoxStore> store = std::make_shared<boxstore::BoxStore>();
  std::optional<std::filesystem::path> directory;
  std::shared_ptr<HiveInitializer> instance;
  std::optional<rt::Future<void>> prepareFuture;
  bool prepared = false;
  bool tagBoxDeleted = false;
};

ModuleState& state() {
  static ModuleState s;
  return s;
}

// The legacy boxes, in their opening order.
constexpr const char* kLegacyBoxOrder[] = {"area",      "sleep",        "countTracking", "birdsCollected",
                                           "obstacles", "joyCardEvent", "month"};
constexpr const char* kArchiveBoxName = "goodVibesEventArchive";
constexpr const char* kRetiredBoxes[] = {"guardianDedications", "direraCommonBox"};
constexpr size_t kOpenBatchSize = 20;

nlohmann::ordered_json namesJson(const std::vector<std::string>& names) {
  auto out = nlohmann::ordered_json::array();
  for (const auto& n : names) out.push_back(n);
  return out;
}

// Sends once the local stores have settled, so the report does not compete with the launch.
rt::Future<void> sendWhenSettled(std::string event, nlohmann::ordered_json data, RizizerodadoLogLevel level) {
  auto settled = InstalledHiveLaunchNeighbours::get()->localStoresSettled();
  try {
    co_await settled;
  } catch (...) {
    // A failed settle still lets the report go.
  }
  auto send = logEventToRizizerodado(std::move(event), std::move(data), level);
  co_await send;
}

rt::Future<void> reportingHiveFailure(std::string details, std::function<rt::Future<void>()> body) {
  std::exception_ptr failure;
  try {
    auto run = body();
    co_await run;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  Logger::e(failure, "Failed to initialize hive: " + errorText(failure), "Hive");
  auto initializer = HiveInitializer::instance();
  std::vector<std::string> open;
  for (const auto& box : initializer->getAllOpenHiveBoxes()) open.push_back(box->name());
  nlohmann::ordered_json data = {{"details", details},
                                 {"error", errorText(failure)},
                                 {"stack_trace", ""},
                                 {"hive_is_initialized", initializer->initialized()},
                                 {"open_boxes", namesJson(open)},
                                 {"launch_id", launchId()}};
  rt::unawaited(sendWhenSettled("hive_error", std::move(data), RizizerodadoLogLevel::ERROR));
}

rt::Future<void> sendDelayedReports(std::vector<HiveBoxTruncation> truncations,
                                    std::vector<PendingHiveReport> reports) {
  auto wait = rt::delayed(hiveReportDelay());
  co_await wait;
  if (!truncations.empty()) {
    auto sent = logHiveBoxTruncations(std::move(truncations));
    try {
      co_await sent;
    } catch (...) {
      // Each truncation report handles its own failure.
    }
  }
  for (auto& report : reports) {
    try {
      auto send = logEventToRizizerodado(report.event, report.data, report.level);
      co_await send;
    } catch (...) {
      Logger::e(nullptr, "Failed to report " + report.event, "Hive", std::nullopt, {.sendToSentry = false});
    }
  }
}

rt::Future<void> logInitializationErrorLater(nlohmann::ordered_json properties) {
  auto wait = rt::delayed(hiveReportDelay());
  co_await wait;
  InstalledAnalytics::get()->logEvent("hive_initialization_error", std::move(properties));
}

class HiveInitializerBoxAccess final : public HiveBoxAccess {
 public:
  bool isBoxOpen(const std::string& name) override {
    return HiveInitializer::instance()->openBoxNamed(name) != nullptr;
  }
  bool isBoxLazy(const std::string& name) override {
    auto box = HiveInitializer::instance()->openBoxNamed(name);
    return box && box->isLazy();
  }
  std::shared_ptr<boxstore::BoxBase> boxBase(const std::string& name) override {
    auto box = HiveInitializer::instance()->openBoxNamed(name);
    if (!box) throw boxstore::BoxNotFoundError(name);
    return box;
  }
  std::optional<rt::Future<void>> reopenInFlight(const std::string& name) override {
    return HiveInitializer::instance()->reopenInFlight(name);
  }
  void recordStartedWrite(const std::string& name, rt::Future<void> write) override {
    HiveInitializer::instance()->recordStartedWrite(name, std::move(write));
  }
  rt::Future<void> startedWritesSettled(const std::string& name) override {
    return HiveInitializer::instance()->startedWritesSettled(name);
  }
  std::optional<int64_t> hiveBoxFileBytes(const std::string& name) override { return direra::hiveBoxFileBytes(name); }
  void registerHiveBox(const std::string& name, bool) override { HiveInitializer::instance()->registerHiveBox(name); }
};

class HiveSettingsBoxes final : public SettingsBoxSource {
 public:
  std::shared_ptr<boxstore::Box> openBox(std::string_view name) const override {
    return std::dynamic_pointer_cast<boxstore::Box>(HiveInitializer::instance()->openBoxNamed(std::string(name)));
  }
  bool storeInitialized() const override { return hiveBoxDirectory().has_value(); }
};

}  // namespace

// ---- module state ----

std::shared_ptr<boxstore::BoxStore> hiveBoxStore() { return state().store; }

std::shared_ptr<boxstore::BoxStore> setHiveBoxStoreForTesting(std::shared_ptr<boxstore::BoxStore> store) {
  auto previous = std::move(state().store);
  state().store = store ? std::move(store) : std::make_shared<boxstore::BoxStore>();
  state().directory.reset();
  state().prepared = false;
  state().prepareFuture.reset();
  return previous;
}

std::optional<std::filesystem::path> hiveBoxDirectory() { return state().directory; }

std::filesystem::path hiveBoxSiblingPath(const std::string& name, const std::string& ending) {
  return *state().directory / (lower(name) + ending);
}

std::optional<std::filesystem::path> hiveBoxFilePath(const std::string& name) {
  if (!state().directory) return std::nullopt;
  return hiveBoxSiblingPath(name, ".hive");
}

std::optional<int64_t> hiveBoxFileBytes(const std::string& name) {
  auto path = hiveBoxFilePath(name);
  if (!path) return std::nullopt;
  std::error_code ec;
  auto size = std::filesystem::file_size(*path, ec);
  if (ec) return -1;
  return static_cast<int64_t>(size);
}

const std::string& launchId() {
  static const std::string id = generateUuidV4();
  return id;
}

bool hiveTagBoxWasDeleted() { return state().tagBoxDeleted; }
void setHiveTagBoxWasDeletedForTesting(bool value) { state().tagBoxDeleted = value; }

std::vector<std::function<void()>>& hiveBoxesOpenedListeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}

ui::ValueNotifier<std::optional<HiveBoxOpenProgress>>& hiveBoxOpenProgress() {
  static ui::ValueNotifier<std::optional<HiveBoxOpenProgress>> progress(std::nullopt);
  return progress;
}

rt::Duration hiveReportDelay() { return rt::Duration::seconds(10); }

void installHiveInitializerAccess() {
  if (!std::dynamic_pointer_cast<HiveInitializerBoxAccess>(InstalledHiveBoxAccess::get())) {
    InstalledHiveBoxAccess::set(std::make_shared<HiveInitializerBoxAccess>());
  }
  if (!std::dynamic_pointer_cast<HiveSettingsBoxes>(InstalledSettingsBoxSource::get())) {
    InstalledSettingsBoxSource::set(std::make_shared<HiveSettingsBoxes>());
  }
}

// ---- launch entry points ----

namespace {

rt::Future<void> prepareHiveBody(std::optional<std::string> extraPath) {
  auto yield = rt::Future<void>::value();
  co_await yield;
  HiveInitializer::reset();
  auto initializer = HiveInitializer::instance();
  for (const char* name : kLegacyBoxOrder) initializer->registerHiveBox(name);
  initializer->registerLazyHiveBox(kArchiveBoxName);
  initializer->prepareHive(extraPath);
  initializer->deleteRetiredBoxFiles();
  state().prepared = true;
}

rt::Future<void> waitBehind(rt::Future<void> previous, int ms) {
  co_await previous;
  auto wait = rt::delayed(rt::Duration::milliseconds(ms));
  co_await wait;
}

// Chains one wait per open behind the previous one, so the opens of a batch start one after another.
std::function<rt::Future<void>()> delayBeforeEachOpen() {
  int ms = static_cast<int>(getMaestroDelayEachHiveBoxOpenMs().value_or(0));
  if (ms < 1) return nullptr;
  auto last = std::make_shared<rt::Future<void>>(rt::Future<void>::value());
  return [ms, last]() {
    *last = waitBehind(*last, ms);
    return *last;
  };
}

rt::Future<void> openBody(std::set<std::string> lazyBoxNames) {
  if (state().prepareFuture) {
    auto prepare = *state().prepareFuture;
    co_await prepare;
  }
  int64_t seconds = getMaestroDelayHiveOpenSeconds().value_or(0);
  if (seconds > 0) {
    auto wait = rt::delayed(rt::Duration::seconds(seconds));
    co_await wait;
  }
  auto open = HiveInitializer::instance()->openHiveBoxes(std::move(lazyBoxNames), delayBeforeEachOpen());
  co_await open;
}

rt::Future<void> openAndRelease(std::set<std::string> lazyBoxNames) {
  auto run = reportingHiveFailure("open", [lazyBoxNames] { return openBody(lazyBoxNames); });
  co_await run;
  HiveInitializer::instance()->releaseOpenBarrier();
}

}  // namespace

rt::Future<void> prepareDireraAppHive(std::optional<std::string> extraPath) {
  state().prepared = false;
  auto future = reportingHiveFailure("prepare", [extraPath] { return prepareHiveBody(extraPath); });
  state().prepareFuture = future;
  return future;
}

bool direraAppHivePrepared() { return state().prepared; }

rt::Future<void> openDireraAppHiveBoxes(std::set<std::string> lazyBoxNames) {
  return openAndRelease(std::move(lazyBoxNames));
}

// ---- the initializer ----

void HiveOpenBoxLogger::checkHiveBox(const std::string& name) {
  if (!HiveInitializer::instance()->openBoxNamed(name)) closedBoxes.push_back(name);
}

std::shared_ptr<HiveInitializer> HiveInitializer::instance() {
  if (!state().instance) reset();
  return state().instance;
}

void HiveInitializer::reset() {
  state().instance = std::shared_ptr<HiveInitializer>(new HiveInitializer());
  detail::resetRebuildProcessState();
  state().instance->registerHiveBox(std::string(kSettingsBoxName));
  state().instance->registerSecureHiveBox();
}

void HiveInitializer::prepareHive(std::optional<std::string> extraPath) {
  if (_initialized) throw HiveInitializationException("Hive has already been initialized");
  installHiveInitializerAccess();
  auto& s = state();
  s.directory.reset();
  std::filesystem::path directory = os::pathProvider()->documentsDirectory();
  if (extraPath) directory = std::filesystem::path(directory.string() + "/" + *extraPath);
  s.store->init(directory);
  s.directory = directory;
  HiveRegistrar::registerAdapters(*s.store);
  s.store->registerAdapter(std::make_shared<MarluneDateAdapter>());
  MarluneDataStorageRegistry::initializeHive();
}

void HiveInitializer::registerHiveBox(const std::string& name) {
  std::weak_ptr<HiveInitializer> weak = weak_from_this();
  _entries.push_back({true, name, [weak, name](bool lazy) {
                        auto self = weak.lock();
                        return rt::Future<BoxHandle>::value(self ? self->openHiveBoxNow(name, lazy) : nullptr);
                      }});
  _boxChecks.push_back([name](HiveOpenBoxLogger& logger) { logger.checkHiveBox(name); });
}

void HiveInitializer::registerLazyHiveBox(const std::string& name) {
  std::weak_ptr<HiveInitializer> weak = weak_from_this();
  _entries.push_back({false, name, [weak, name](bool) {
                        auto self = weak.lock();
                        return rt::Future<BoxHandle>::value(self ? self->openHiveBoxNow(name, true) : nullptr);
                      }});
}

void HiveInitializer::registerSecureHiveBox() {
  std::weak_ptr<HiveInitializer> weak = weak_from_this();
  const std::string name(kSecureSettingsBoxName);
  _entries.push_back({false, name, [weak](bool) {
                        auto self = weak.lock();
                        return rt::Future<BoxHandle>::value(self ? self->openSecureHiveBoxNow() : nullptr);
                      }});
  _boxChecks.push_back([name](HiveOpenBoxLogger& logger) { logger.checkHiveBox(name); });
}

void HiveInitializer::deleteRetiredBoxFiles() {
  for (const char* name : kRetiredBoxes) {
    try {
      deleteBoxFiles(name);
    } catch (...) {
      Logger::w(std::string("Could not delete retired box ") + name, "Hive");
    }
  }
}

void HiveInitializer::deleteBoxFiles(const std::string& name) {
  if (!state().directory) return;
  for (const char* ending : {".hive", ".lock", ".rebuild-floor"}) {
    auto path = hiveBoxSiblingPath(name, ending);
    if (std::filesystem::exists(path)) std::filesystem::remove(path);  // throws filesystem_error
  }
}

// Damaged data is kept (named with the launch) so that support can still look at it.
std::vector<std::string> HiveInitializer::moveBoxFilesAside(const std::string& name) {
  std::vector<std::string> moved;
  if (!state().directory) return moved;
  for (const char* ending : {".hive", ".lock", ".rebuild-floor"}) {
    auto path = hiveBoxSiblingPath(name, ending);
    if (!std::filesystem::exists(path)) continue;
    auto aside = hiveBoxSiblingPath(name, std::string(ending) + "." + launchId() + ".damaged");
    std::filesystem::rename(path, aside);  // throws filesystem_error
    moved.push_back(aside.filename().string());
  }
  return moved;
}

BoxHandle HiveInitializer::openDetectingTruncation(const std::string& name, const std::function<BoxHandle()>& open,
                                                   bool isLazy, bool isSecure, bool duringRebuild) {
  if (!state().directory) return open();
  int64_t before = hiveBoxFileBytes(name).value_or(-1);
  BoxHandle box;
  try {
    box = open();
  } catch (...) {
    if (fileSystemErrorCode(std::current_exception()) == 28) _hasRunOutOfStorage = true;
    throw;
  }
  int64_t after = hiveBoxFileBytes(name).value_or(-1);
  if (before >= 1 && after < before) {
    HiveBoxTruncation t{name, after, before, isLazy, isSecure};
    (duringRebuild ? _rebuildTruncations : _launchTruncations).push_back(std::move(t));
  }
  return box;
}

BoxHandle HiveInitializer::openHiveBoxNow(const std::string& name, bool lazy) {
  auto store = state().store;
  try {
    return openDetectingTruncation(
        name,
        [&]() -> BoxHandle {
          if (lazy) return store->openLazyBox(name);
          return store->openBox(name);
        },
        lazy, false, false);
  } catch (...) {
    return recoverCorruptHiveBox(name, std::current_exception(), lazy);
  }
}

BoxHandle HiveInitializer::openSecureHiveBoxNow() {
  const std::string name(kSecureSettingsBoxName);
  try {
    auto store = state().store;
    return openDetectingTruncation(
        name,
        [&]() -> BoxHandle {
          auto cipher = std::make_shared<boxstore::AesCipher>(secureSettingsKey());
          return store->openBox(name, {.cipher = cipher});
        },
        false, true, false);
  } catch (...) {
    auto error = std::current_exception();
    Logger::e(error, "Failed to open secure box " + name + ": " + errorText(error), "Hive");
    return nullptr;
  }
}

BoxHandle HiveInitializer::recoverCorruptHiveBox(const std::string& name, std::exception_ptr error, bool lazy) {
  BoxHandle reopened;
  std::vector<std::string> movedAside;
  const auto osError = fileSystemErrorCode(error);
  if ((name == "settings" || name == "tag" || name == "rawContact") && !osError) {
    try {
      movedAside = moveBoxFilesAside(name);
      if (name == "tag") state().tagBoxDeleted = true;
      auto store = state().store;
      reopened = lazy ? BoxHandle(store->openLazyBox(name)) : BoxHandle(store->openBox(name));
    } catch (...) {
      vexa::debugPrint("Failed to reopen box " + name +
                       " after deleting corrupt files: " + errorText(std::current_exception()));
      reopened = nullptr;
    }
  }
  const std::string text = errorText(error);
  vexa::debugPrint("Failed to open box " + name + ": " + text);
  nlohmann::ordered_json report = {{"box_name", name}, {"error", text}, {"open_boxes", namesJson(openedBoxNames())}};
  std::string account = getAccountIdSafely();
  report["account_id"] = account.empty() ? nlohmann::ordered_json() : nlohmann::ordered_json(account);
  auto outcome = rebuildOutcomeOf(name);
  report["rebuild"] = outcome ? nlohmann::ordered_json(*outcome) : nlohmann::ordered_json();
  report["launch_id"] = launchId();
  if (!movedAside.empty()) report["moved_aside"] = namesJson(movedAside);
  if (osError == 24 && !_openFilesSnapshotRead) {
    _openFilesSnapshotRead = true;
    if (auto snapshot = InstalledHiveLaunchNeighbours::get()->openFilesSnapshot()) report["open_files"] = *snapshot;
  }
  rt::unawaited(sendWhenSettled("hive_open_box_error", report, RizizerodadoLogLevel::ERROR));
  auto opened = openedBoxNames();
  rt::unawaited(logInitializationErrorLater(
      {{"box_name", name}, {"error", text}, {"open_boxes", namesJson(opened)}, {"open_box_count", opened.size()}}));
  Logger::e(error, "Failed to open box " + name + ": " + text, "Marlune Data");
  return reopened;
}

std::vector<std::string> HiveInitializer::openedBoxNames() const {
  std::vector<std::string> names;
  for (const auto& box : _openedBoxes) names.push_back(box->name());
  return names;
}

rt::Future<void> HiveInitializer::openBoxAndRecord(HiveBoxEntry entry, bool lazy,
                                                   std::function<rt::Future<void>()> beforeEachOpen) {
  auto self = shared_from_this();
  std::exception_ptr failure;
  try {
    if (beforeEachOpen) {
      auto before = beforeEachOpen();
      co_await before;
    }
    auto opening = entry.open(lazy);
    BoxHandle box = co_await opening;
    if (box) _openedBoxes.push_back(box);
  } catch (...) {
    failure = std::current_exception();
  }
  auto& progress = hiveBoxOpenProgress();
  if (progress.value()) progress.setValue(HiveBoxOpenProgress{progress.value()->finished + 1, progress.value()->total});
  if (failure) std::rethrow_exception(failure);
}

rt::Future<void> HiveInitializer::openHiveBoxes(std::set<std::string> lazyBoxNames,
                                                std::function<rt::Future<void>()> beforeEachOpen) {
  auto self = shared_from_this();
  _openedBoxes.clear();
  _launchTruncations.clear();
  _lazy = std::move(lazyBoxNames);
  if (_barrier.isCompleted()) _barrier = rt::Completer<void>();
  hiveBoxOpenProgress().setValue(HiveBoxOpenProgress{0, static_cast<int>(_entries.size())});
  std::exception_ptr failure;
  try {
    auto entries = _entries;
    for (size_t start = 0; start < entries.size(); start += kOpenBatchSize) {
      std::vector<rt::Future<void>> batch;
      for (size_t i = start; i < std::min(entries.size(), start + kOpenBatchSize); ++i) {
        batch.push_back(openBoxAndRecord(entries[i], _lazy.count(entries[i].name) > 0, beforeEachOpen));
      }
      auto all = rt::wait(std::move(batch));
      co_await all;
    }
  } catch (...) {
    failure = std::current_exception();
  }
  clearRebuildInProgress();
  if (!failure) _initialized = true;
  releaseOpenBarrier();
  if (!failure) {
    auto listeners = hiveBoxesOpenedListeners();
    for (auto& listener : listeners) listener();
  }
  auto truncations = getBoxTruncations();
  auto reports = detail::takePendingRebuildReports();
  if (!truncations.empty() || !reports.empty()) {
    rt::unawaited(sendDelayedReports(std::move(truncations), std::move(reports)));
  }
  if (failure) std::rethrow_exception(failure);
}

void HiveInitializer::releaseOpenBarrier() {
  if (!_barrier.isCompleted()) _barrier.complete();
}

BoxHandle HiveInitializer::openBoxNamed(const std::string& name) const {
  const std::string wanted = lower(name);
  for (const auto& box : _openedBoxes) {
    if (box->name() == wanted && box->isOpen()) return box;
  }
  return nullptr;
}

std::optional<std::vector<boxstore::BoxKey>> HiveInitializer::hiveKeysOf(const std::string& name) const {
  auto box = openBoxNamed(name);
  if (!box) return std::nullopt;
  return box->keys();
}

std::optional<size_t> HiveInitializer::hiveLengthOf(const std::string& name) const {
  auto box = openBoxNamed(name);
  if (!box) return std::nullopt;
  return box->length();
}

std::vector<std::string> HiveInitializer::getRegisteredBoxNames() const {
  std::vector<std::string> names;
  for (const auto& e : _entries) names.push_back(e.name);
  return names;
}

std::vector<HiveBoxTruncation> HiveInitializer::getBoxTruncations() const {
  auto all = _rebuildTruncations;
  all.insert(all.end(), _launchTruncations.begin(), _launchTruncations.end());
  return all;
}

void HiveInitializer::flushHiveBox(const std::string& name) {
  if (auto box = openBoxNamed(name)) box->flush();
}

rt::Future<void> HiveInitializer::flushAllOpenHiveBoxes() {
  std::exception_ptr first;
  for (const auto& box : _openedBoxes) {
    if (!box->isOpen()) continue;
    try {
      box->flush();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  }
  if (first) return rt::Future<void>::error(first);
  return rt::Future<void>::value();
}

std::optional<rt::Future<void>> HiveInitializer::reopenInFlight(const std::string& name) {
  auto it = _reopens.find(name);
  if (it == _reopens.end()) return std::nullopt;
  return it->second.future;
}

rt::Future<void> HiveInitializer::reopenHiveBoxEagerly(std::string name) {
  auto self = shared_from_this();
  if (auto inFlight = reopenInFlight(name)) {
    auto pending = *inFlight;
    co_await pending;
  }
  if (_lazy.count(name) && openBoxNamed(name)) {
    auto reopen = reopenHiveBox(name);
    co_await reopen;
  }
}

rt::Future<void> HiveInitializer::reopenHiveBox(std::string name) {
  uint64_t id = _nextId++;
  auto future = reopenHiveBoxNow(name);
  if (future.isCompleted()) return future;
  _reopens.insert_or_assign(name, Reopen{id, future});
  std::weak_ptr<HiveInitializer> weak = weak_from_this();
  return future.whenComplete([weak, name, id] {
    auto self = weak.lock();
    if (!self) return;
    auto it = self->_reopens.find(name);
    if (it != self->_reopens.end() && it->second.id == id) self->_reopens.erase(it);
  });
}

rt::Future<void> HiveInitializer::reopenHiveBoxNow(std::string name) {
  auto self = shared_from_this();
  auto settled = startedWritesSettled(name);
  co_await settled;
  auto entry = std::find_if(_entries.begin(), _entries.end(), [&](const HiveBoxEntry& e) { return e.name == name; });
  auto box = openBoxNamed(name);
  if (entry == _entries.end() || !box) co_return;
  HiveBoxEntry copy = *entry;
  std::erase(_openedBoxes, box);
  box->close();
  _lazy.erase(name);
  auto open = openBoxAndRecord(copy, false, nullptr);
  co_await open;
}

void HiveInitializer::recordStartedWrite(const std::string& name, rt::Future<void> write) {
  _started.record(name, std::move(write));
}

rt::Future<void> HiveInitializer::startedWritesSettled(const std::string& name) { return _started.settled(name); }

void HiveInitializer::deleteAllBoxesFromDisk() {
  detail::rememberRebuildSwitchOverride();
  state().store->deleteFromDisk();
  resetBoxRebuildState();
}

rt::Future<void> HiveInitializer::reopenBoxesAfterFilesReplaced() {
  auto self = shared_from_this();
  std::exception_ptr rebuildError;
  try {
    auto rebuild = rebuildOversizedBoxes();
    co_await rebuild;
  } catch (...) {
    rebuildError = std::current_exception();
  }
  auto open = openHiveBoxes({});
  co_await open;
  if (rebuildError) std::rethrow_exception(rebuildError);
}

std::vector<std::string> HiveInitializer::checkHiveBoxes() {
  HiveOpenBoxLogger logger;
  for (auto& check : _boxChecks) check(logger);
  return logger.closedBoxes;
}

// ---- reports ----

rt::Future<void> logHiveCorruptionToRizizerodado(std::string eventType, nlohmann::ordered_json extra,
                                                 std::optional<std::string> screenName) {
  nlohmann::ordered_json data = {{"event_type", eventType}};
  if (screenName) data["screen_name"] = *screenName;
  std::string account;
  try {
    account = getAccountId();
    data["account_id"] = account;
  } catch (...) {
    data["account_id"] = nullptr;
  }
  try {
    data["device_id"] = InstalledHiveLaunchNeighbours::get()->attributionDeviceId();
  } catch (...) {
    data["device_id"] = nullptr;
  }
  data["hive_is_initialized"] = HiveInitializer::instance()->initialized();
  data["launch_id"] = launchId();
  if (extra.is_object()) {
    for (auto it = extra.begin(); it != extra.end(); ++it) data[it.key()] = it.value();
  }
  std::exception_ptr failure;
  try {
    auto send = logEventToRizizerodado("hive_corruption", std::move(data), RizizerodadoLogLevel::ERROR);
    co_await send;
  } catch (...) {
    failure = std::current_exception();
  }
  if (failure) {
    rt::unawaited(logEventToRizizerodado("hive_corruption_logging_failure",
                                         {{"error", errorText(failure)}, {"stack_trace", ""}},
                                         RizizerodadoLogLevel::ERROR)
                      .catchError([](std::exception_ptr) {}));
  }
}

rt::Future<void> logHiveBoxTruncations(std::vector<HiveBoxTruncation> truncations) {
  nlohmann::ordered_json build;
  try {
    auto number = getCachedCurrentBuildNumber();
    if (!number.empty()) build = number;
  } catch (...) {
    // Reported without a build number.
  }
  for (const auto& t : truncations) {
    auto sent = logHiveCorruptionToRizizerodado("box_truncated", {{"box_name", t.boxName},
                                                                  {"bytes_before", t.bytesBefore},
                                                                  {"bytes_after", t.bytesAfter},
                                                                  {"bytes_lost", t.bytesBefore - t.bytesAfter},
                                                                  {"is_lazy", t.isLazy},
                                                                  {"is_secure", t.isSecure},
                                                                  {"build_num", build}});
    co_await sent;
  }
}

// ---- legacy types in settings ----

std::optional<std::string> checkValueUsesDeprecatedType(const boxstore::Value& value) {
  using K = boxstore::Value::Kind;
  switch (value.kind()) {
    case K::object: {
      static const std::vector<std::pair<std::type_index, const char*>> kLegacy = {
          {typeid(DireraUsage), "DireraUsage"},
          {typeid(CountTracking), "CountTracking"},
          {typeid(Sleep), "Sleep"},
          {typeid(JoyCardEvent), "JoyCardEvent"},
          {typeid(Month), "Month"},
          {typeid(Obstacle), "Obstacle"},
          {typeid(CollectedBird), "CollectedBird"},
          {typeid(AreaDeprecated), "AreaDeprecated"},
          {typeid(JoyCardCategoryType), "JoyCardCategoryType"},
          {typeid(BirdRarity), "BirdRarity"},
          {typeid(CountTrackingType), "CountTrackingType"}};
      for (const auto& [type, name] : kLegacy) {
        if (value.asObject().type == type) return std::string(name);
      }
      return std::nullopt;
    }
    case K::list:
      for (const auto& item : value.asList()) {
        if (auto hit = checkValueUsesDeprecatedType(item)) return hit;
      }
      return std::nullopt;
    case K::textMap:
      for (const auto& [k, v] : value.asTextMap()) {
        if (auto hit = checkValueUsesDeprecatedType(v)) return hit;
      }
      return std::nullopt;
    case K::valueMap:
      for (const auto& [k, v] : value.asValueMap()) {
        if (auto hit = checkValueUsesDeprecatedType(k)) return hit;
      }
      for (const auto& [k, v] : value.asValueMap()) {
        if (auto hit = checkValueUsesDeprecatedType(v)) return hit;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

rt::Future<void> checkForSettingsUsingDeprecatedTypes() {
  nlohmann::ordered_json byBox = nlohmann::ordered_json::object();
  for (auto name : {kSettingsBoxName, kSecureSettingsBoxName}) {
    auto box = std::dynamic_pointer_cast<boxstore::Box>(HiveInitializer::instance()->openBoxNamed(std::string(name)));
    if (!box) continue;
    auto keys = nlohmann::ordered_json::array();
    for (const auto& key : box->keys()) {
      const boxstore::Value* stored = box->find(key);
      if (stored && checkValueUsesDeprecatedType(*stored)) keys.push_back(key.toString());
    }
    if (!keys.empty()) byBox[std::string(name)] = keys;
  }
  if (byBox.empty()) co_return;
  InstalledAnalytics::get()->logEvent("delete_deprecated_settings",
                                      {{"accountId", getAccountIdSafely()}, {"removed_settings_by_box", byBox}});
  auto send = logEventToRizizerodado("delete_deprecated_settings", {{"removed_settings_by_box", byBox}},
                                     RizizerodadoLogLevel::INFO);
  co_await send;
}

rt::Future<void> setCanIgnoreDeprecatedBoxes(int percent) {
  bool value = false;
  if (percent >= 0) {
    auto staff = isEmployeeAccountSafely();
    bool isStaff = co_await staff;
    if (isStaff) {
      value = true;
    } else {
      value = static_cast<int>(stableStringHash(getAccountIdSafely()) % 100) < percent;
    }
  }
  auto prefs = sharedPreferences();
  auto defaults = co_await prefs;
  defaults->setBool("canIgnoreDeprecatedBoxes", value);
}

void checkHiveBoxContent() {
  try {
    auto neighbours = InstalledHiveLaunchNeighbours::get();
    (void)neighbours->unreadMailCountToday();
    (void)neighbours->unclaimedReferralCount();
  } catch (...) {
    Logger::e(std::current_exception(), "checkHiveBoxContent failed: " + errorText(std::current_exception()), "Hive");
  }
}

}  // namespace direra
