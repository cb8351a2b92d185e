#include "lib/data/sql/drift_schema.h"

#include <set>
#include <stdexcept>

#include "lib/data/sql/drift_table_declarations.h"
#include "lib/data/sql/sqlite_connection.h"

namespace direra {

namespace {

TableSchema settingsTable(std::string name) {
  return {.name = std::move(name),
          .columns = {{.name = "key", .type = SqlType::text},
                      {.name = "value_kind", .type = SqlType::text},
                      {.name = "value", .type = SqlType::text}},
          .primaryKey = {"key"}};
}

TableSchema ownTable(std::string_view sqlName) {
  if (sqlName == "drift_metadata") {
    return {.name = "drift_metadata",
            .columns = {{.name = "key", .type = SqlType::text}, {.name = "value", .type = SqlType::text}},
            .primaryKey = {"key"}};
  }
  return settingsTable(std::string(sqlName));
}

TableSchema tableOfKind(std::string_view kind, std::string_view sqlName) {
  return kind == "own" ? ownTable(sqlName) : declaredDriftTableSchema(sqlName);
}

}  // namespace

const std::vector<DriftSchemaEntity>& allSchemaEntities() {
  static const std::vector<DriftSchemaEntity> entities = [] {
    std::vector<DriftSchemaEntity> list;
#define DIRERA_SCHEMA_TABLE(k, g, cls, sql, bx)                                                 \
  list.push_back({.getter = #g,                                                                  \
                  .className = #cls,                                                             \
                  .box = std::string_view(bx).empty() ? std::nullopt : std::optional<std::string>(bx), \
                  .table = tableOfKind(#k, sql)});
    DIRERA_DRIFT_TABLES(DIRERA_SCHEMA_TABLE)
#undef DIRERA_SCHEMA_TABLE
#define DIRERA_SCHEMA_INDEX(g, name, statement) \
  list.push_back({.getter = #g, .className = "index", .index = IndexSchema{name, statement}});
    DIRERA_DRIFT_INDEXES(DIRERA_SCHEMA_INDEX)
#undef DIRERA_SCHEMA_INDEX
    return list;
  }();
  return entities;
}

const std::vector<TableSchema>& allTables() {
  static const std::vector<TableSchema> tables = [] {
    std::vector<TableSchema> list;
    for (const auto& e : allSchemaEntities()) {
      if (e.table) list.push_back(*e.table);
    }
    return list;
  }();
  return tables;
}

const TableSchema& driftTableSchema(std::string_view sqlName) {
  for (const auto& t : allTables()) {
    if (t.name == sqlName) return t;
  }
  throw std::out_of_range("no table \"" + std::string(sqlName) + "\" in the schema");
}

const TableSchema& driftMetadataTableSchema() { return driftTableSchema("drift_metadata"); }
const TableSchema& settingTableSchema() { return driftTableSchema("setting"); }
const TableSchema& secureSettingTableSchema() { return driftTableSchema("secure_setting"); }

std::string driftBackfillNonceMetadataKey(std::string_view boxName) {
  return "backfill_nonce:" + std::string(boxName);
}

void createDriftSchema(SqliteConnection& c) {
  for (const auto& e : allSchemaEntities()) {
    if (e.table) {
      c.execute(e.table->createStatement());
    } else {
      c.execute(e.index->createStatement);
    }
  }
}

void applyAdditiveDriftSchema(SqliteConnection& c) {
  // Missing tables, then missing columns, then missing indexes: an index may be on a column that an older
  // table gains only here, so creating indexes before the columns would fail the upgrade on every launch.
  for (const auto& e : allSchemaEntities()) {
    if (e.table) c.execute(e.table->createStatement());
  }
  for (const auto& table : allTables()) {
    auto info = c.select("PRAGMA table_info(" + quoteSqlIdentifier(table.name) + ");");
    std::set<std::string> present;
    for (const auto& row : info.asRows()) present.insert(row.read<std::string>("name"));
    for (const auto& column : table.columns) {
      if (present.contains(column.name)) continue;
      c.execute("ALTER TABLE " + quoteSqlIdentifier(table.name) + " ADD COLUMN " + column.definition());
    }
  }
  for (const auto& e : allSchemaEntities()) {
    if (e.index) c.execute(e.index->createStatement);
  }
}

void retireDriftPendingWriteTable(SqliteConnection& c) {
  auto exists = c.select("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = 'drift_pending_write'");
  if (exists.empty()) return;
  // Boxes that still had a pending write lose their nonce, so they are copied into SQL again.
  c.execute(
      "DELETE FROM drift_metadata WHERE key IN (SELECT 'backfill_nonce:' || hive_box_name FROM drift_pending_write)");
  c.execute("DROP TABLE drift_pending_write");
}

void DriftMigrationStrategy::beforeOpen(SqliteConnection& c) {
  auto stored = std::get<int64_t>(c.selectValue("PRAGMA user_version;"));
  if (stored != kDriftSchemaVersion) {
    // One transaction: a failing step leaves the file as it was, and the next opening starts over.
    c.execute("BEGIN IMMEDIATE");
    try {
      if (stored == 0) {
        createDriftSchema(c);
      } else {
        applyAdditiveDriftSchema(c);
        retireDriftPendingWriteTable(c);
      }
      c.execute("COMMIT");
    } catch (...) {
      if (c.inTransaction()) {
        try {
          c.execute("ROLLBACK");
        } catch (...) {
        }
      }
      throw;
    }
  }
  c.execute("PRAGMA foreign_keys = ON");
  if (stored != kDriftSchemaVersion) c.execute("PRAGMA user_version = " + std::to_string(kDriftSchemaVersion));
}

}  // namespace direra
