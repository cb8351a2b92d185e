#include "lib/data/hive/hive_initializer.h"

#include <algorithm>
#include <cerrno>
#include <exception>
#include <system_error>

#include "lib/data/hive/hive_neighbours.h"
#include "lib/data/hive/hive_registrar.h"
#include "lib/data/hive/secure_settings_key.h"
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
#include "lib/util/test_mode/maestro_test_mode.h"
#include "lib/util/text_helpers.h"
#include "platform/boxstore/cipher.h"
#include "platform/foundation/set_aside_name.h"
#include "platform/os/path_provider.h"

namespace direra {

namespace {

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

rt::Future<void> reportingHiveFailure(std::string details, std::function<rt::Future<void>()> body) {
  std::exception_ptr failure;
  try {
    auto run = body();
    co_await run;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!failure) co_return;
  reportHiveFailure(details, failure);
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

std::shared_ptr<boxstore::BoxStore> setHiveBoxStoreForTesting(std::shared_ptr<boxstore::BoxStore> store) {
  auto previous = replaceHiveBoxStore(std::move(store));
  state().prepared = false;
  state().prepareFuture.reset();
  return previous;
}

bool hiveTagBoxWasDeleted() { return state().tagBoxDeleted; }
void setHiveTagBoxWasDeletedForTesting(bool value) { state().tagBoxDeleted = value; }

std::vector<std::function<void()>>& hiveBoxesOpenedListeners() {
  static std::vector<std::function<void()>> listeners;
  return listeners;
}

foundation::ValueNotifier<std::optional<HiveBoxOpenProgress>>& hiveBoxOpenProgress() {
  static foundation::ValueNotifier<std::optional<HiveBoxOpenProgress>> progress(std::nullopt);
  return progress;
}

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
  state().instance->registerHiveBox(std::string(kSettingsBoxName));
  state().instance->registerSecureHiveBox();
}

void HiveInitializer::prepareHive(std::optional<std::string> extraPath) {
  if (_initialized) throw HiveInitializationException("Hive has already been initialized");
  installHiveInitializerAccess();
  setHiveBoxDirectory(std::nullopt);
  std::filesystem::path directory = os::pathProvider()->documentsDirectory();
  if (extraPath) directory = std::filesystem::path(directory.string() + "/" + *extraPath);
  auto store = hiveBoxStore();
  store->init(directory);
  setHiveBoxDirectory(directory);
  HiveRegistrar::registerAdapters(*store);
  store->registerAdapter(std::make_shared<MarluneDateAdapter>());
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
  if (!hiveBoxDirectory()) return;
  for (const char* ending : {".hive", ".lock", ".rebuild-floor"}) {
    auto path = hiveBoxSiblingPath(name, ending);
    if (std::filesystem::exists(path)) std::filesystem::remove(path);  // throws filesystem_error
  }
}

// Damaged data is kept (named with the launch) so that support can still look at it.
std::vector<std::string> HiveInitializer::moveBoxFilesAside(const std::string& name) {
  std::vector<std::string> moved;
  if (!hiveBoxDirectory()) return moved;
  for (const char* ending : {".hive", ".lock", ".rebuild-floor"}) {
    auto path = hiveBoxSiblingPath(name, ending);
    if (!std::filesystem::exists(path)) continue;
    // "<box><ending>.<launch>.damaged"; a second copy in the same launch gets "-1" after the launch id.
    auto aside = foundation::moveAside(path, [&](int n) {  // throws std::system_error
      return "." + launchId() + (n == 0 ? "" : "-" + std::to_string(n)) + ".damaged";
    });
    moved.push_back(aside.filename().string());
  }
  return moved;
}

BoxHandle HiveInitializer::openDetectingTruncation(const std::string& name, const std::function<BoxHandle()>& open,
                                                   bool isLazy, bool isSecure, bool duringRebuild) {
  if (!hiveBoxDirectory()) return open();
  int64_t before = hiveBoxFileBytes(name).value_or(-1);
  BoxHandle box;
  try {
    box = open();
  } catch (...) {
    if (fileSystemErrorCode(std::current_exception()) == ENOSPC) _hasRunOutOfStorage = true;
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
  auto store = hiveBoxStore();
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
    auto store = hiveBoxStore();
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
      auto store = hiveBoxStore();
      reopened = lazy ? BoxHandle(store->openLazyBox(name)) : BoxHandle(store->openBox(name));
    } catch (...) {
      vexa::debugPrint("Failed to reopen box " + name +
                       " after deleting corrupt files: " + errorText(std::current_exception()));
      reopened = nullptr;
    }
  }
  HiveOpenBoxFailure failure{.boxName = name,
                             .error = error,
                             .openBoxes = openedBoxNames(),
                             .rebuildOutcome = rebuildOutcomeOf(name),
                             .movedAside = std::move(movedAside)};
  // One snapshot is enough: running out of files tends to fail every box that opens after it.
  if (osError == EMFILE && !_openFilesSnapshotRead) {
    _openFilesSnapshotRead = true;
    failure.openFiles = InstalledHiveLaunchNeighbours::get()->openFilesSnapshot();
  }
  reportHiveOpenBoxFailure(failure);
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
  auto reports = takePendingRebuildReports();
  if (!truncations.empty() || !reports.empty()) {
    rt::unawaited(sendDelayedHiveReports(std::move(truncations), std::move(reports)));
  }
  if (failure) std::rethrow_exception(failure);
}

void HiveInitializer::releaseOpenBarrier() {
  if (!_barrier.isCompleted()) _barrier.complete();
}

BoxHandle HiveInitializer::openBoxNamed(const std::string& name) const {
  const std::string wanted = asciiLowerCase(name);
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
  _rebuilder.rememberSwitch();
  hiveBoxStore()->deleteFromDisk();
  _rebuilder.resetState();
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

// ---- the rebuild ----

rt::Future<std::vector<HiveBoxRebuildProgress>> HiveInitializer::boxesNeedingRebuild() {
  return rt::Future<std::vector<HiveBoxRebuildProgress>>::value(_rebuilder.boxesNeedingRebuild());
}

rt::Future<void> HiveInitializer::rebuildOversizedBoxes() {
  auto self = shared_from_this();
  _rebuildTruncations.clear();
  auto rebuild = _rebuilder.rebuildOversizedBoxes();
  co_await rebuild;
}

std::vector<std::string> HiveInitializer::rebuildableBoxNames() const {
  std::vector<std::string> names;
  for (const auto& entry : _entries) {
    if (entry.isRebuildable) names.push_back(entry.name);
  }
  return names;
}

void HiveInitializer::openSettingsBoxesBeforeRebuild() {
  for (const auto& entry : _entries) {
    if (entry.name != "settings" && entry.name != "secureSettings") continue;
    auto open = entry.open(false);
    if (!open.isCompleted() || open.hasError()) continue;
    auto box = open.get();
    if (box && !openBoxNamed(entry.name)) _openedBoxes.push_back(box);
  }
}

BoxHandle HiveInitializer::openRebuildSource(const std::string& name, const std::function<BoxHandle()>& open) {
  return openDetectingTruncation(name, open, true, false, true);
}

}  // namespace direra
