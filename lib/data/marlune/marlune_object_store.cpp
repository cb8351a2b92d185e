#include "lib/data/marlune/marlune_object_store.h"

#include <cxxabi.h>

#include <cstdlib>
#include <regex>
#include <set>
#include <typeinfo>

#include "lib/data/marlune/neighbours/launch_diagnostics.h"
#include "lib/logging/core/error_text.h"
#include "platform/foundation/utf16.h"

namespace direra {

namespace {

// This file's own frames are left out when the diagnostic names its caller.
constexpr const char* kDataLayerSource = "lib/data/marlune/";
constexpr int kMaxErrorUnits = 300;

bool restoringCachedValue = false;

std::set<std::string>& reportedFailedWriteBoxes() {
  static std::set<std::string> boxes;
  return boxes;
}
std::set<std::string>& reportedSkippedWriteBoxes() {
  static std::set<std::string> boxes;
  return boxes;
}
std::set<std::string>& reportedUnparkedLazyBoxes() {
  static std::set<std::string> boxes;
  return boxes;
}

// The unqualified name of the error's runtime type.
std::string errorTypeName(const std::exception_ptr& error) {
  std::string name = "Object";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    int status = 0;
    char* demangled = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
    name = status == 0 && demangled ? demangled : typeid(e).name();
    std::free(demangled);
  } catch (...) {
  }
  size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

bool isDateKey(const std::string& key) {
  static const std::regex pattern(R"(^\d{4}-\d{2}-\d{2}$)");
  return std::regex_match(key, pattern);
}

}  // namespace

bool isRestoringCachedValue() { return restoringCachedValue; }

void resetMarluneWriteReportsForTesting() {
  reportedFailedWriteBoxes().clear();
  reportedSkippedWriteBoxes().clear();
  reportedUnparkedLazyBoxes().clear();
}

namespace detail {

RestoringCachedValueScope::RestoringCachedValueScope() { restoringCachedValue = true; }
RestoringCachedValueScope::~RestoringCachedValueScope() { restoringCachedValue = false; }

rt::Future<void> runHiveWrite(const std::function<void()>& write) {
  try {
    write();
  } catch (...) {
    return rt::Future<void>::error(std::current_exception());
  }
  return rt::Future<void>::value();
}

namespace {
rt::Future<void> settleMarksOnError(rt::Future<void> write, std::string boxName, std::vector<std::string> keys) {
  std::exception_ptr error;
  try {
    co_await write;
  } catch (...) {
    error = std::current_exception();
  }
  if (error) {
    InstalledDriftMirrorHooks::get()->settleDriftMirrorWriteInFlight(boxName, keys);
    std::rethrow_exception(error);
  }
}
}  // namespace

StartedHiveWrite beginAndStartHiveWrite(const MarluneDataStorageConfigBase& config, std::vector<std::string> keys,
                                        const std::string& operation, const std::function<rt::Future<void>()>& write,
                                        std::optional<std::vector<std::string>> mirroredKeys) {
  auto mirror = InstalledDriftMirrorHooks::get();
  auto access = InstalledHiveBoxAccess::get();
  const std::string& box = config.requireBoxName();
  auto token = mirror->beginDriftMirrorWrite(config.recordType(), keys, box, operation);
  if (!mirror->hasMirrorConfigFor(config.recordType())) {
    auto started = write();
    access->recordStartedWrite(box, started);
    return {token, started};
  }
  std::vector<std::string> marked = mirroredKeys ? std::move(*mirroredKeys) : std::move(keys);
  mirror->markDriftMirrorWriteInFlight(box, marked);
  auto started = write();
  access->recordStartedWrite(box, started);
  return {token, settleMarksOnError(started, box, std::move(marked))};
}

rt::Future<std::exception_ptr> awaitHiveWrite(std::string boxName, rt::Future<void> write) {
  std::exception_ptr error;
  try {
    co_await write;
  } catch (...) {
    error = std::current_exception();
  }
  if (!error) co_return nullptr;
  reportFailedWrite(boxName, error);
  if (InstalledDriftMirrorHooks::get()->isDriftWritePrimaryForSession(boxName)) co_return error;
  std::rethrow_exception(error);
}

rt::Future<void> driftTakesFailedHiveWrite(std::string boxName, std::type_index recordType, std::string typeName,
                                           MarluneWriteResult result, std::function<rt::Future<bool>()> sqlWrite,
                                           std::vector<std::string> keys, std::string operation) {
  auto mirror = InstalledDriftMirrorHooks::get();
  bool mirrored = mirror->hasMirrorConfigFor(recordType);
  auto retry = [mirror, mirrored, boxName, keys, sqlWrite]() -> rt::Future<bool> {
    if (mirrored) mirror->markDriftMirrorWriteInFlight(boxName, keys);
    return sqlWrite();
  };
  auto handOver = mirror->takeFailedHiveWriteIntoDrift(keys.size(), retry, boxName, result.hiveFailure,
                                                             operation, result.token, typeName);
  bool taken = co_await handOver;
  if (!taken) std::rethrow_exception(result.hiveFailure);
}

rt::Future<void> awaitReopenInFlight(std::string boxName) {
  if (auto reopen = InstalledHiveBoxAccess::get()->reopenInFlight(boxName)) co_await *reopen;
}

rt::Future<void> yieldOnce() { co_await rt::Future<void>::value(); }

void resetMetadataIfTracked(std::type_index recordType) {
  auto metadata = InstalledHiveMetadataHooks::get();
  if (metadata->shouldResetMetadataForMarluneObjectType(recordType)) metadata->resetHiveMetadata();
}

void reportFailedWrite(const std::string& boxName, std::exception_ptr error) {
  if (!reportedFailedWriteBoxes().insert(boxName).second) return;
  std::string text = vexa::errorText(error);
  if (foundation::utf16Length(text) > kMaxErrorUnits) text = foundation::utf16Substring(text, 0, kMaxErrorUnits);
  nlohmann::ordered_json fields = {{"box", boxName}, {"error_type", errorTypeName(error)}, {"error", text}};
  auto bytes = InstalledHiveBoxAccess::get()->hiveBoxFileBytes(boxName);
  if (bytes) fields["file_bytes"] = *bytes;
  InstalledLaunchDiagnostics::get()->logLaunchDiagnostic("marlune_write_failed", std::move(fields), kDataLayerSource);
}

void reportSkippedWrite(const std::string& boxName, const std::string& operation,
                        const std::vector<std::string>& keys, bool cachePresent) {
  if (!reportedSkippedWriteBoxes().insert(boxName).second) return;
  nlohmann::ordered_json fields = {{"box", boxName}, {"operation", operation}, {"key_count", keys.size()}};
  if (!keys.empty() && isDateKey(keys.front())) fields["date_key"] = keys.front();
  fields["cache_present"] = cachePresent;
  InstalledLaunchDiagnostics::get()->logLaunchDiagnostic("marlune_write_skipped", std::move(fields),
                                                         kDataLayerSource);
}

void reportUnparkedLazyBoxAndThrow(const std::string& boxName) {
  UnparkedLazyBoxError error(boxName);
  if (reportedUnparkedLazyBoxes().insert(boxName).second) {
    Logger::e(std::make_exception_ptr(error), "Lazy hive box " + boxName + " was touched with no parked drift map",
              "MarluneData", std::nullopt, {.sendToSentry = true});
  }
  throw error;
}

}  // namespace detail

}  // namespace direra
