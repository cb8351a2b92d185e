// The schema of the app's SQL database: its version, every table and index in creation order with the box
// each table mirrors, the tables the database owns, and the migration that creates the schema in a new file
// and brings an older (or newer) file to it by adding what is missing.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "lib/data/sql/query_executor.h"
#include "lib/data/sql/table_schema.h"

namespace direra {

class SqliteConnection;

inline constexpr int kDriftSchemaVersion = 18;

struct DriftSchemaEntity {
  std::string getter;     // the database's accessor of the entity
  std::string className;  // "index" for an index
  std::optional<std::string> box;  // the key-value box a table mirrors
  std::optional<TableSchema> table;
  std::optional<IndexSchema> index;
};

// 59 tables, then 4 indexes.
const std::vector<DriftSchemaEntity>& allSchemaEntities();
// The tables of allSchemaEntities(), in the same order.
const std::vector<TableSchema>& allTables();
// A table of the schema by its SQL name; throws std::out_of_range for another name.
const TableSchema& driftTableSchema(std::string_view sqlName);

const TableSchema& driftMetadataTableSchema();
const TableSchema& settingTableSchema();
const TableSchema& secureSettingTableSchema();

// The metadata key of a box's backfill nonce.
std::string driftBackfillNonceMetadataKey(std::string_view boxName);

// The migration, run once per opening of the writer connection (on its thread):
//   stored version 0: create every entity; another version than 18: the additive upgrade, then the
//   retirement of the old pending-write table; always: foreign keys on; then version 18 when it differs.
// A failure leaves the stored version unchanged; every step can run again.
class DriftMigrationStrategy final : public QueryExecutorUser {
 public:
  void beforeOpen(SqliteConnection& writer) override;
};

// The steps, for the strategy and its tests.
void createDriftSchema(SqliteConnection& c);
void applyAdditiveDriftSchema(SqliteConnection& c);
void retireDriftPendingWriteTable(SqliteConnection& c);

}  // namespace direra
