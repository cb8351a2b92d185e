#include "lib/controller/migration/migrations.h"

#include <exception>
#include <mutex>
#include <set>

#include <nlohmann/json.hpp>

#include "lib/data/sql/neighbours/preferences_store.h"
#include "lib/logging/core/error_text.h"
#include "lib/logging/log.h"
#include "lib/logging/stack_trace/stack_trace.h"
#include "lib/model/settings/direra_settings_manager.h"
#include "lib/server/event_log/server_event_log.h"
#include "lib/server/neighbours/feature_flags.h"
#include "lib/util/performance_tracer.h"

namespace direra {

namespace {

constexpr std::string_view kTag = "Migrations";

bool alwaysRun() { return true; }

rt::Future<void> completesAtOnce() { return rt::Future<void>::value(); }

Migration entry(int y, int m, int d, std::string name, MigrationRun run = {},
                std::function<bool()> shouldRun = alwaysRun) {
  return Migration{MarluneDate(y, m, d), std::move(name), std::move(run), std::move(shouldRun)};
}

void logMigrationRun(const std::string& id, size_t number, bool success, std::exception_ptr error = nullptr,
                     const std::optional<vexa::StackTrace>& stackTrace = std::nullopt) {
  nlohmann::ordered_json properties{
      {"migration_id", id},
      {"migration_number", number},
      {"status", success ? "success" : "failure"},
  };
  if (!success) {
    properties["error"] = vexa::errorText(error);
    properties["stack_trace"] = stackTrace ? stackTrace->toString() : "";
  }
  rt::unawaited(logEventToRizizerodado("migration_run", std::move(properties),
                                       success ? RizizerodadoLogLevel::INFO : RizizerodadoLogLevel::ERROR));
}

std::mutex& loggedMutex() {
  static std::mutex m;
  return m;
}
std::set<std::string>& loggedUnavailable() {
  static std::set<std::string> ids;
  return ids;
}

// One line per launch for the entries whose bodies are not in this build.
void logUnavailable(const std::vector<std::string>& ids) {
  std::string listed;
  {
    std::lock_guard lock(loggedMutex());
    for (const auto& id : ids) {
      if (loggedUnavailable().insert(id).second) listed += (listed.empty() ? "" : ", ") + id;
    }
  }
  if (listed.empty()) return;
  Logger::i("Migrations not in this build yet stay pending: " + listed, kTag);
}

rt::Future<void> writeNewestMigrationRunThrough(std::string id) {
  try {
    auto obtain = sharedPreferences();
    auto preferences = co_await obtain;
    preferences->setString(kNewestMigrationRunThroughKey, id);
  } catch (...) {
    Logger::e(std::current_exception(),
              "Could not record the newest migration run through: " + vexa::errorText(std::current_exception()), kTag);
  }
}

// The completed ids in the order they completed, and as a set for lookups.
struct CompletedMigrations {
  std::vector<std::string> inOrder;
  std::set<std::string> ids;

  void add(const std::string& id) {
    if (ids.insert(id).second) inOrder.push_back(id);
  }
};

// Runs one entry and records its success; throws what the body or the save threw.
rt::Future<void> runAndRecord(Migration migration, std::string id, std::shared_ptr<CompletedMigrations> completed) {
  auto ran = migration.run();
  co_await ran;
  completed->add(id);
  auto saved = direraSettingsManager().saveSetting<std::vector<std::string>>(DireraSettingType::completedMigrations,
                                                                             completed->inOrder);
  co_await saved;
}

}  // namespace

std::string Migration::id() const {
  std::string text = date.toDateString();
  for (char& c : text) {
    if (c == '-') c = '_';
  }
  return text + "_" + name;
}

bool shouldRunDireraDayBackfill() { return getFeatureFlagValue("direra_day_backfill_enabled") != "off"; }

const std::vector<Migration>& allMigrations() {
  // Bodies owned by features not in this build yet stay empty (see Migration::run).
  static const std::vector<Migration> list{
      entry(2026, 6, 10, "cleanup_social_goal_micropets_ended_survey_notifs"),
      entry(2026, 6, 22, "convert_guided_areas_to_regular_areas"),
      entry(2026, 7, 10, "cleanup_social_micropet_hatch_notifs"),
      entry(2026, 7, 13, "backfill_recurring_goal_snooze_deferrals"),
      entry(2026, 7, 15, "backfill_direra_day_paired_fields_v2", {}, shouldRunDireraDayBackfill),
      entry(2026, 7, 20, "reclassify_emotion_thing_tags"),
      entry(2026, 7, 30, "remove_invalid_bullet_tags"),
      entry(2026, 8, 4, "remove_duplicate_challenge_goal_bullets"),
      entry(2026, 8, 5, "resync_friend_questions"),
      entry(2026, 8, 10, "heal_direra_day_paired_list_fields", {}, shouldRunDireraDayBackfill),
      entry(2026, 8, 13, "cleanup_goal_buddies_weekly_review_notifs"),
      entry(2026, 8, 26, "baseline_native_widget_install_snapshot"),
      entry(2026, 9, 4, "cleanup_legacy_focus_mode_images"),
      entry(2026, 9, 10, "rename_merged_guided_experience_areas"),
      entry(2026, 9, 17, "cleanup_mood_daily_goal_prompt_notifs"),
      entry(2026, 9, 23, "cleanup_leftover_manual_backup_zips"),
      entry(2026, 10, 2, "cleanup_per_friend_challenge_notif_avatars"),
      entry(2026, 10, 2, "move_personality_change_logs_to_direra_days"),
      // Nothing left to clear: running it only records it as completed.
      entry(2026, 10, 6, "clear_missing_recurring_goal_parents", completesAtOnce),
      entry(2026, 10, 7, "backfill_recurring_goal_cadence_start_dates"),
      entry(2026, 10, 26, "cleanup_new_user_goals_survey_notifs"),
      entry(2026, 11, 25, "move_guided_skill_reminders_to_notifs"),
      entry(2026, 11, 25, "seed_guided_reminder_schedules"),
  };
  return list;
}

rt::Future<void> runPendingMigrations() { return runMigrations(allMigrations()); }

rt::Future<void> runMigrations(std::vector<Migration> migrations) {
  // With the settings box closed the completed list reads as empty, and every entry would run again over
  // data it already migrated.
  auto stored = direraSettingsManager().getSettingFromHiveOrNullIfBoxClosed<std::vector<std::string>>(
      DireraSettingType::completedMigrations);
  if (!stored) {
    Logger::w("Settings box not open; migrations not run this launch", kTag);
    co_return;
  }
  auto completed = std::make_shared<CompletedMigrations>();
  for (const auto& id : *stored) completed->add(id);
  std::vector<std::string> unavailable;

  for (size_t i = 0; i < migrations.size(); ++i) {
    const Migration& migration = migrations[i];
    const std::string id = migration.id();
    if (completed->ids.count(id)) continue;
    if (!migration.run) {
      unavailable.push_back(id);
      continue;
    }
    if (migration.shouldRun && !migration.shouldRun()) continue;

    auto transaction = InstalledPerformanceTracer::get()->startTransaction("migration.run", "app.migration.run");
    transaction->setDescription(id);
    transaction->setData("migration_id", id);
    transaction->setData("migration_number", i);

    std::exception_ptr failure;
    std::optional<vexa::StackTrace> stackTrace;
    try {
      auto ran = runAndRecord(migration, id, completed);
      co_await ran;
    } catch (...) {
      failure = std::current_exception();
      stackTrace = vexa::StackTrace::current();
    }
    if (!failure) {
      logMigrationRun(id, i, true);
      transaction->finish("ok");
      continue;
    }
    logMigrationRun(id, i, false, failure, stackTrace);
    Logger::e(failure, "Migration \"" + id + "\" failed; halting. The batch resumes here on the next launch.", kTag,
              stackTrace, {.sendToSentry = true, .span = transaction->cloudSpan()});
    transaction->finish("internal_error");
    logUnavailable(unavailable);
    co_return;
  }

  logUnavailable(unavailable);
  // An entry whose body is not in this build has not run: the marker waits for it.
  if (migrations.empty() || !unavailable.empty()) co_return;
  auto written = writeNewestMigrationRunThrough(migrations.back().id());
  co_await written;
}

rt::Future<std::optional<std::string>> readNewestMigrationRunThrough() {
  auto obtain = sharedPreferences();
  auto preferences = co_await obtain;
  co_return preferences->getString(kNewestMigrationRunThroughKey);
}

void resetMigrationLoggingForTesting() {
  std::lock_guard lock(loggedMutex());
  loggedUnavailable().clear();
}

}  // namespace direra
