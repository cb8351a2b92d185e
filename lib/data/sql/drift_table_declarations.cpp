#include "lib/data/sql/drift_table_declarations.h"

#include <functional>
#include <map>
#include <stdexcept>

namespace direra {

ColumnSchema documentKeyColumn() { return {.name = "document_key", .type = SqlType::text}; }

TableSchema documentKeyedTableSchema(std::string name, std::vector<ColumnSchema> columns) {
  TableSchema table{.name = std::move(name), .columns = {documentKeyColumn()}, .primaryKey = {"document_key"}};
  for (auto& c : columns) table.columns.push_back(std::move(c));
  return table;
}

namespace {

// Columns known before their owners declare the rest are nullable, so that an owner's later declaration
// can only add to them.
ColumnSchema optionalColumn(std::string name, SqlType type) {
  return {.name = std::move(name), .type = type, .nullable = true};
}

// Health data.
TableSchema healthSleepSession() {
  return documentKeyedTableSchema("health_sleep_session", {optionalColumn("account_id", SqlType::text),
                                                           optionalColumn("start_utc_ms", SqlType::integer)});
}
TableSchema healthSleepStageSegment() {
  return {.name = "health_sleep_stage_segment",
          .columns = {{.name = "session_key",
                       .type = SqlType::text,
                       .constraints = "REFERENCES health_sleep_session (document_key) ON DELETE CASCADE"},
                      {.name = "ordinal", .type = SqlType::integer}},
          .primaryKey = {"session_key", "ordinal"}};
}
TableSchema healthDailyActivity() {
  return documentKeyedTableSchema("health_daily_activity", {optionalColumn("account_id", SqlType::text),
                                                            optionalColumn("date_ymd", SqlType::text)});
}

// Goal entries: the indexes need the date and the type code.
TableSchema bullet() {
  return documentKeyedTableSchema("bullet",
                                  {optionalColumn("dt", SqlType::integer), optionalColumn("bullet_type", SqlType::integer)});
}

const std::map<std::string, std::function<TableSchema()>, std::less<>>& declarations() {
  static const auto* table = [] {
    auto* m = new std::map<std::string, std::function<TableSchema()>, std::less<>>();
#define DIRERA_DECLARE_KEYED(kind, getter, ClassName, sqlName, box) \
  (*m)[sqlName] = [] { return documentKeyedTableSchema(sqlName); };
    DIRERA_DRIFT_TABLES(DIRERA_DECLARE_KEYED)
#undef DIRERA_DECLARE_KEYED
    (*m)["health_sleep_session"] = healthSleepSession;
    (*m)["health_sleep_stage_segment"] = healthSleepStageSegment;
    (*m)["health_daily_activity"] = healthDailyActivity;
    (*m)["bullet"] = bullet;
    // The database's own tables are not declarations.
    m->erase("drift_metadata");
    m->erase("setting");
    m->erase("secure_setting");
    return m;
  }();
  return *table;
}

}  // namespace

TableSchema declaredDriftTableSchema(std::string_view sqlName) {
  auto it = declarations().find(sqlName);
  if (it == declarations().end()) throw std::out_of_range("no declared table \"" + std::string(sqlName) + "\"");
  return it->second();
}

}  // namespace direra
