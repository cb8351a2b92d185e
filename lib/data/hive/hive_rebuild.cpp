#include "lib/data/hive/hive_rebuild.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <system_error>
#include <utility>

#include "lib/data/hive/hive_neighbours.h"
#include "lib/logging/core/debug_print.h"
#include "lib/logging/core/error_text.h"
#include "lib/server/neighbours/build_number.h"
#include "lib/server/neighbours/feature_flags.h"
#include "platform/os/atomic_file.h"
#include "platform/runtime/timer.h"

namespace direra {

namespace {

constexpr int64_t kOversizedBoxBytes = 268435456;
constexpr int64_t kRegrowthBytes = 134217728;
constexpr size_t kRowsPerBatch = 1000;
constexpr int kMaxUnfinishedAttempts = 2;
constexpr const char* kRebuildFlag = "hive_oversized_box_rebuild";

// What outlives one initializer's rebuilder.
struct RebuildState {
  std::map<std::string, std::string> outcomes;
  std::vector<PendingHiveReport> pending;
  testing::HiveRebuildHooks hooks;
};

RebuildState& rs() {
  static RebuildState s;
  return s;
}

void phaseHook(std::string_view phase) {
  if (rs().hooks.onPhase) rs().hooks.onPhase(phase);
}

bool isRebuildCandidate(const std::string& name) { return name == "bullet" || name == "tag"; }

std::filesystem::path floorPath(const std::string& name) { return hiveBoxSiblingPath(name, ".rebuild-floor"); }
std::filesystem::path attemptsPath(const std::string& name) { return hiveBoxSiblingPath(name, ".rebuild-attempts"); }

std::optional<std::string> readTrimmed(const std::filesystem::path& path) {
  std::ifstream in(path);
  if (!in) return std::nullopt;
  std::stringstream text;
  text << in.rdbuf();
  std::string s = text.str();
  auto begin = s.find_first_not_of(" \t\r\n");
  if (begin == std::string::npos) return std::string();
  auto end = s.find_last_not_of(" \t\r\n");
  return s.substr(begin, end - begin + 1);
}

std::optional<int64_t> parseInt(const std::string& text) {
  try {
    size_t used = 0;
    int64_t v = std::stoll(text, &used);
    if (used != text.size()) return std::nullopt;
    return v;
  } catch (...) {
    return std::nullopt;
  }
}

void deleteQuietly(const std::filesystem::path& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

std::optional<int64_t> readFloor(const std::string& name) {
  auto text = readTrimmed(floorPath(name));
  if (!text) return std::nullopt;
  return parseInt(*text);
}

nlohmann::ordered_json buildNumberJson(const std::optional<std::string>& build) {
  return build ? nlohmann::ordered_json(*build) : nlohmann::ordered_json();
}

void publishRebuildPhase(const std::string& name, int64_t bytesBefore, HiveBoxRebuildPhase phase,
                         int64_t rowsCopied = 0, int64_t rowsTotal = 0) {
  auto& progress = hiveBoxRebuildInProgress();
  if (phase != HiveBoxRebuildPhase::scanning && progress.value() && progress.value()->boxName != name) return;
  progress.setValue(HiveBoxRebuildProgress{name, bytesBefore, phase, rowsCopied, rowsTotal});
}

// Per-type counts of the goal entries and the five rows with the most children, for the rebuild report.
class BulletRowTally {
 public:
  void add(const boxstore::Value& row) {
    if (_failed) return;
    try {
      auto facts = InstalledBulletRowInspector::get()->factsOf(row);
      if (!facts) return;
      std::string type = facts->typeName.value_or("null");
      auto& counters = _byType[type];
      counters["rows"] += 1;
      counters["text_chars"] += facts->textChars;
      int64_t childIds = facts->goals + facts->reflections + facts->children;
      if (childIds <= 0) return;
      counters["rows_with_children"] += 1;
      counters["child_ids"] += childIds;
      if (_longest.size() >= 5 && _longest.back()["child_ids"].get<int64_t>() >= childIds) return;
      _longest.push_back({{"type", type},
                          {"child_ids", childIds},
                          {"goals", facts->goals},
                          {"reflections", facts->reflections},
                          {"children", facts->children}});
      std::stable_sort(_longest.begin(), _longest.end(), [](const auto& a, const auto& b) {
        return a["child_ids"].template get<int64_t>() > b["child_ids"].template get<int64_t>();
      });
      if (_longest.size() > 5) _longest.resize(5);
    } catch (...) {
      _failed = true;
    }
  }

  nlohmann::ordered_json breakdown() const {
    if (_failed) return nullptr;
    nlohmann::ordered_json byType = nlohmann::ordered_json::object();
    for (const auto& [type, counters] : _byType) {
      byType[type] = {
          {"rows", counters.at("rows")},
          {"rows_with_children", counters.count("rows_with_children") ? counters.at("rows_with_children") : 0},
          {"child_ids", counters.count("child_ids") ? counters.at("child_ids") : 0},
          {"text_chars", counters.at("text_chars")}};
    }
    auto longest = nlohmann::ordered_json::array();
    for (const auto& row : _longest) longest.push_back(row);
    return {{"by_type", byType}, {"longest_child_lists", longest}};
  }

 private:
  std::map<std::string, std::map<std::string, int64_t>> _byType;
  std::vector<nlohmann::ordered_json> _longest;
  bool _failed = false;
};

}  // namespace

std::string toString(HiveBoxRebuildPhase phase) {
  switch (phase) {
    case HiveBoxRebuildPhase::scanning:
      return "HiveBoxRebuildPhase.scanning";
    case HiveBoxRebuildPhase::copying:
      return "HiveBoxRebuildPhase.copying";
    case HiveBoxRebuildPhase::finishing:
      return "HiveBoxRebuildPhase.finishing";
  }
  return "HiveBoxRebuildPhase.scanning";
}

foundation::ValueNotifier<std::optional<HiveBoxRebuildProgress>>& hiveBoxRebuildInProgress() {
  static foundation::ValueNotifier<std::optional<HiveBoxRebuildProgress>> progress(std::nullopt);
  return progress;
}

void clearRebuildInProgress() { hiveBoxRebuildInProgress().setValue(std::nullopt); }

int64_t oversizedBoxBytes() { return rs().hooks.oversizedBoxBytes.value_or(kOversizedBoxBytes); }

int64_t rebuildRegrowthBytes(int64_t floor) {
  auto grown = static_cast<int64_t>(std::ceil(static_cast<double>(floor) * 1.2));
  return std::max(grown, floor + kRegrowthBytes);
}

std::optional<std::string> rebuildOutcomeOf(const std::string& boxName) {
  auto it = rs().outcomes.find(boxName);
  if (it == rs().outcomes.end()) return std::nullopt;
  return it->second;
}

std::vector<PendingHiveReport> takePendingRebuildReports() { return std::exchange(rs().pending, {}); }

namespace testing {
void setHiveRebuildHooks(HiveRebuildHooks hooks) { rs().hooks = std::move(hooks); }
}  // namespace testing

// ---- one initializer's rebuilder ----

const std::optional<std::string>& HiveBoxRebuilder::buildNumber() {
  if (!_buildResolved) {
    _buildResolved = true;
    try {
      auto number = getCachedCurrentBuildNumber();
      _build = number.empty() ? std::nullopt : std::optional<std::string>(number);
    } catch (...) {
      _build.reset();
    }
  }
  return _build;
}

bool HiveBoxRebuilder::switchOn() {
  if (_switchOverride) return *_switchOverride;
  return isFeatureFlagOn(kRebuildFlag);
}

void HiveBoxRebuilder::rememberSwitch() { _switchOverride = switchOn(); }

std::optional<HiveBoxRebuilder::Oversized> HiveBoxRebuilder::oversizedOnDisk(const std::string& name) {
  if (!isRebuildCandidate(name) || !hiveBoxDirectory()) return std::nullopt;
  int64_t size = hiveBoxFileBytes(name).value_or(-1);
  if (size < oversizedBoxBytes()) return std::nullopt;
  auto floor = readFloor(name);
  if (!floor || size > rebuildRegrowthBytes(*floor)) return Oversized{size, floor};
  return std::nullopt;
}

int HiveBoxRebuilder::unfinishedAttempts(const std::string& name) {
  try {
    if (!hiveBoxDirectory()) return 0;
    auto text = readTrimmed(attemptsPath(name));
    if (!text) return 0;
    std::istringstream parts(*text);
    std::string count, build;
    parts >> count >> build;
    const auto& current = buildNumber();
    bool matches = build.empty() ? !current.has_value() : (current && *current == build);
    if (!matches) return 0;
    return static_cast<int>(parseInt(count).value_or(0));
  } catch (...) {
    return 0;
  }
}

std::optional<HiveBoxRebuilder::Oversized> HiveBoxRebuilder::needingRebuild(const std::string& name) {
  if (!switchOn() || unfinishedAttempts(name) >= kMaxUnfinishedAttempts) return std::nullopt;
  return oversizedOnDisk(name);
}

void HiveBoxRebuilder::noteHeldBack(const std::string& name) {
  auto oversized = oversizedOnDisk(name);
  if (!oversized || !_attempted.insert(name).second) return;
  if (switchOn()) {
    int n = unfinishedAttempts(name);
    rs().outcomes[name] = "abandoned after " + std::to_string(n) + " unfinished attempts";
    rs().pending.push_back({{{"box_name", name},
                             {"bytes_before", oversized->size},
                             {"unfinished_attempts", n},
                             {"build_num", buildNumberJson(buildNumber())}},
                            "hive_oversized_box_rebuild_abandoned",
                            RizizerodadoLogLevel::ERROR});
  } else {
    rs().outcomes[name] = "switched off";
  }
}

std::vector<HiveBoxRebuildProgress> HiveBoxRebuilder::boxesNeedingRebuild() {
  std::vector<HiveBoxRebuildProgress> out;
  for (const auto& name : _host.rebuildableBoxNames()) {
    if (auto needed = needingRebuild(name)) {
      out.push_back({name, needed->size, HiveBoxRebuildPhase::scanning, 0, 0});
    } else {
      noteHeldBack(name);
    }
  }
  return out;
}

rt::Future<void> HiveBoxRebuilder::rebuildOversizedBoxes() {
  auto names = _host.rebuildableBoxNames();
  bool anyOversized =
      std::any_of(names.begin(), names.end(), [](const std::string& n) { return oversizedOnDisk(n).has_value(); });
  if (!anyOversized) co_return;
  _host.openSettingsBoxesBeforeRebuild();
  (void)buildNumber();
  for (const auto& name : names) {
    auto rebuild = rebuildOversizedBox(name);
    co_await rebuild;
  }
}

void HiveBoxRebuilder::resetState() {
  _attempted.clear();
  auto dir = hiveBoxDirectory();
  if (!dir) return;
  try {
    std::vector<std::filesystem::path> doomed;
    for (const auto& entry : std::filesystem::directory_iterator(*dir)) {
      auto file = entry.path().filename().string();
      auto endsWith = [&](const std::string& ending) {
        return file.size() >= ending.size() && file.compare(file.size() - ending.size(), ending.size(), ending) == 0;
      };
      if (endsWith(".rebuild-floor") || endsWith(".rebuild-attempts")) doomed.push_back(entry.path());
    }
    for (const auto& path : doomed) std::filesystem::remove(path);
  } catch (...) {
    // A sweep that fails leaves files that only delay a later rebuild.
  }
}

rt::Future<void> HiveBoxRebuilder::rebuildOversizedBox(std::string name) {
  auto needed = needingRebuild(name);
  if (!needed) {
    noteHeldBack(name);
    co_return;
  }
  const int64_t bytesBefore = needed->size;
  const bool hadFloor = needed->floor.has_value();
  if (!_attempted.insert(name).second) co_return;

  const int attempt = unfinishedAttempts(name) + 1;
  try {
    const auto& build = buildNumber();
    // Synced, so the count survives the crash it is there for.
    os::writeFileAtomically(attemptsPath(name), std::to_string(attempt) + (build ? " " + *build : ""));
  } catch (...) {
    // The attempt goes on; it just will not be counted.
  }
  rs().pending.push_back(
      {{{"box_name", name}, {"bytes_before", bytesBefore}, {"had_floor", hadFloor}, {"attempt", attempt}},
       "hive_oversized_box_rebuild_started",
       RizizerodadoLogLevel::INFO});

  publishRebuildPhase(name, bytesBefore, HiveBoxRebuildPhase::scanning);
  rt::Stopwatch watch;
  watch.start();
  std::optional<BulletRowTally> tally;
  if (name == "bullet") tally.emplace();

  auto store = hiveBoxStore();
  const std::string tempName = name + "_rebuild";
  std::string phase = "scan";
  std::exception_ptr failure;
  std::shared_ptr<boxstore::BoxBase> source;
  std::shared_ptr<boxstore::LazyBox> temp;
  int64_t rows = -1;
  int64_t scanMs = -1;
  int64_t rebuildMs = -1;
  int64_t bytesAfter = bytesBefore;
  bool shrank = false;
  try {
    phaseHook(phase);
    source = _host.openRebuildSource(
        // No compaction while scanning: the file is about to be replaced, and rewriting it first would double
        // the work on the largest file of the app.
        name, [&]() -> BoxHandle { return store->openLazyBox(name, {.compactWhen = nullptr}); });
    scanMs = watch.elapsed().inMilliseconds();
    rows = static_cast<int64_t>(source->length());
    deleteQuietly(hiveBoxSiblingPath(tempName, ".hive"));
    deleteQuietly(hiveBoxSiblingPath(tempName, ".lock"));
    temp = store->openLazyBox(tempName, {.compactWhen = nullptr});
    auto lazySource = std::static_pointer_cast<boxstore::LazyBox>(source);

    std::vector<std::pair<boxstore::BoxKey, boxstore::Value>> batch;
    batch.reserve(kRowsPerBatch);
    int64_t copied = 0;
    int64_t lastPercent = -1;
    for (const auto& key : lazySource->keys()) {
      phase = "read";
      boxstore::Value value = lazySource->get(key).get();
      if (tally) tally->add(value);
      batch.emplace_back(key, std::move(value));
      if (batch.size() == kRowsPerBatch) {
        phase = "rebuild";
        phaseHook(phase);
        temp->putAll(std::move(batch));
        if (rs().hooks.onBatchWritten) rs().hooks.onBatchWritten(kRowsPerBatch);
        batch = {};
        batch.reserve(kRowsPerBatch);
      }
      ++copied;
      int64_t percent = rows == 0 ? 100 : copied * 100 / rows;
      if (percent != lastPercent) {
        lastPercent = percent;
        publishRebuildPhase(name, bytesBefore, HiveBoxRebuildPhase::copying, copied, rows);
        // Lets the blocking screen draw between percentages.
        auto frame = rt::delayed(rt::Duration::zero());
        co_await frame;
      }
    }
    phase = "rebuild";
    phaseHook(phase);
    if (!batch.empty()) {
      size_t n = batch.size();
      temp->putAll(std::move(batch));
      if (rs().hooks.onBatchWritten) rs().hooks.onBatchWritten(n);
    }
    temp->flush();

    phase = "verify";
    phaseHook(phase);
    if (static_cast<int64_t>(temp->length()) != rows) {
      throw rt::StateError("replacement has " + std::to_string(temp->length()) + " rows, the source " +
                           std::to_string(rows));
    }
    temp->close();
    source->close();

    phase = "swap";
    phaseHook(phase);
    publishRebuildPhase(name, bytesBefore, HiveBoxRebuildPhase::finishing);
    std::filesystem::rename(hiveBoxSiblingPath(tempName, ".hive"), *hiveBoxFilePath(name));
    deleteQuietly(hiveBoxSiblingPath(tempName, ".lock"));
    bytesAfter = hiveBoxFileBytes(name).value_or(-1);
    try {
      os::writeFileAtomically(floorPath(name), std::to_string(bytesAfter));
    } catch (...) {
      // Without a floor the box is only rebuilt again once it is oversized again.
    }
    shrank = bytesAfter < bytesBefore;
    deleteQuietly(attemptsPath(name));
    rebuildMs = watch.elapsed().inMilliseconds() - scanMs;
  } catch (...) {
    failure = std::current_exception();
    if (temp && temp->isOpen()) temp->close();
    if (source && source->isOpen()) source->close();
  }
  if (!shrank) {
    deleteQuietly(hiveBoxSiblingPath(tempName, ".hive"));
    deleteQuietly(hiveBoxSiblingPath(tempName, ".lock"));
  }
  std::string line = "Rebuilt oversized box " + name + ": " + std::to_string(bytesBefore) + " -> " +
                     std::to_string(bytesAfter) + " bytes, rows=" + std::to_string(rows) +
                     " scan=" + std::to_string(scanMs) + "ms rebuild=" + std::to_string(rebuildMs) + "ms";
  if (failure) line += " (failed in " + phase + ": " + vexa::errorText(failure) + ")";
  vexa::debugPrint(line);
  rs().outcomes[name] = failure ? "failed in " + phase + ": " + vexa::errorText(failure)
                                : std::to_string(bytesBefore) + " -> " + std::to_string(bytesAfter);
  nlohmann::ordered_json report = {
      {"box_name", name},
      {"bytes_before", bytesBefore},
      {"bytes_after", bytesAfter},
      {"shrank", shrank},
      {"live_rows", rows},
      {"scan_ms", scanMs},
      {"rebuild_ms", failure ? -1 : rebuildMs},
      {"failed_phase", failure ? nlohmann::ordered_json(phase) : nlohmann::ordered_json()},
      {"error", failure ? nlohmann::ordered_json(vexa::errorText(failure)) : nlohmann::ordered_json()},
      {"row_breakdown", (tally && !failure) ? tally->breakdown() : nlohmann::ordered_json()}};
  rs().pending.push_back({std::move(report), "hive_oversized_box_rebuilt",
                          shrank ? RizizerodadoLogLevel::INFO : RizizerodadoLogLevel::ERROR});
}

}  // namespace direra
