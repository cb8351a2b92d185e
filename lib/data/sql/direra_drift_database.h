// The app's SQL database: the SQL copies of the mirrored key-value boxes, of both settings boxes, and a
// small metadata table, over one executor (a lazily opened background connection behind its interceptors).
// Every SQL user obtains it through the gate (drift_gate.h).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/data/sql/drift_schema.h"
#include "lib/data/sql/drift_table_declarations.h"
#include "lib/data/sql/sql_context.h"
#include "lib/data/sql/typed_table.h"

namespace direra {

// A row of "drift_metadata".
struct DriftMetadataRow {
  std::string key;
  std::string value;

  bool operator==(const DriftMetadataRow&) const = default;
  nlohmann::json toJson() const;
  // Throws InvalidDataException naming a missing or non-text member.
  static DriftMetadataRow fromJson(const nlohmann::json& json);
  // "DriftMetadataRow(key: k, value: v)".
  std::string toString() const;

  SqlArgs toSqlArgs() const { return {key, value}; }
  static DriftMetadataRow fromSqlRow(const SqlRow& row);
};

// A metadata row under construction: both columns must be given before it can be inserted.
struct DriftMetadataCompanion {
  std::optional<std::string> key;
  std::optional<std::string> value;
  // Throws InvalidDataException naming the first missing column.
  DriftMetadataRow validated() const;
};

class DriftMetadataTable final : public TypedTable<DriftMetadataRow> {
 public:
  DriftMetadataTable() : TypedTable(driftMetadataTableSchema()) {}
  // An upsert; a companion missing a column is refused before any SQL runs (the future fails).
  rt::Future<void> insertOnConflictUpdate(SqlContext& ctx, const DriftMetadataCompanion& row) const;
  using TypedTable::insertOnConflictUpdate;
};

// A row of "setting" or "secure_setting": one setting of a settings box.
struct SettingRow {
  std::string key;
  std::string valueKind;
  std::string value;

  bool operator==(const SettingRow&) const = default;
  SqlArgs toSqlArgs() const { return {key, valueKind, value}; }
  static SettingRow fromSqlRow(const SqlRow& row);
};

class SettingTable final : public TypedTable<SettingRow> {
 public:
  SettingTable() : TypedTable(settingTableSchema()) {}
};

class SecureSettingTable final : public TypedTable<SettingRow> {
 public:
  SecureSettingTable() : TypedTable(secureSettingTableSchema()) {}
};

class DireraDriftDatabase final : public SqlContext, public std::enable_shared_from_this<DireraDriftDatabase> {
 public:
  static constexpr int schemaVersion = kDriftSchemaVersion;

  explicit DireraDriftDatabase(std::shared_ptr<QueryExecutor> executor);

  const std::shared_ptr<QueryExecutor>& executor() const { return _executor; }
  const std::shared_ptr<DriftMigrationStrategy>& migration() const { return _migration; }
  const std::vector<DriftSchemaEntity>& allSchemaEntities() const { return direra::allSchemaEntities(); }
  const std::vector<TableSchema>& allTables() const { return direra::allTables(); }

  const DriftMetadataTable& driftMetadataTable() const { return _metadata; }
  const SettingTable& settingTable() const { return _setting; }
  const SecureSettingTable& secureSettingTable() const { return _secureSetting; }
#define DIRERA_DRIFT_GETTER_own(getter, sqlName)
#define DIRERA_DRIFT_GETTER_declared(getter, sqlName) \
  const TableSchema& getter() const { return driftTableSchema(sqlName); }
#define DIRERA_DRIFT_GETTER(kind, getter, ClassName, sqlName, box) DIRERA_DRIFT_GETTER_##kind(getter, sqlName)
  DIRERA_DRIFT_TABLES(DIRERA_DRIFT_GETTER)
#undef DIRERA_DRIFT_GETTER
#undef DIRERA_DRIFT_GETTER_declared
#undef DIRERA_DRIFT_GETTER_own
#define DIRERA_DRIFT_INDEX_GETTER(getter, indexName, statement) \
  IndexSchema getter() const { return {indexName, statement}; }
  DIRERA_DRIFT_INDEXES(DIRERA_DRIFT_INDEX_GETTER)
#undef DIRERA_DRIFT_INDEX_GETTER

  // Statements outside a transaction. Each waits for the database to open (connections, set-up, migration);
  // an opening that failed fails them.
  rt::Future<SqlResultSet> customSelect(std::string sql, SqlArgs args = {}) override;
  rt::Future<void> customStatement(std::string sql, SqlArgs args = {}) override;
  rt::Future<int64_t> customInsert(std::string sql, SqlArgs args = {}) override;
  rt::Future<int64_t> customUpdate(std::string sql, SqlArgs args = {}) override;
  rt::Future<int64_t> customDelete(std::string sql, SqlArgs args = {}) override;
  rt::Future<void> batch(BatchedStatements batch) override;
  // Opens the database without running a statement.
  rt::Future<void> ensureOpen();

  // Runs `body(SqlContext&)` (which returns a future) in one transaction: committed when the body's future
  // completes, rolled back when it fails (the error then passes on).
  template <class F>
  auto transaction(F body) -> decltype(body(std::declval<SqlContext&>())) {
    return runTransaction(shared_from_this(), std::move(body));
  }

  rt::Future<void> close();

 private:
  template <class R>
  rt::Future<R> whenOpen(std::function<rt::Future<R>()> op);
  template <class F>
  static auto runTransaction(std::shared_ptr<DireraDriftDatabase> self, F body)
      -> decltype(body(std::declval<SqlContext&>()));

  std::shared_ptr<QueryExecutor> _executor;
  std::shared_ptr<DriftMigrationStrategy> _migration = std::make_shared<DriftMigrationStrategy>();
  bool _open = false;
  DriftMetadataTable _metadata;
  SettingTable _setting;
  SecureSettingTable _secureSetting;
};

template <class F>
auto DireraDriftDatabase::runTransaction(std::shared_ptr<DireraDriftDatabase> self, F body)
    -> decltype(body(std::declval<SqlContext&>())) {
  using Result = typename decltype(body(std::declval<SqlContext&>()))::value_type;
  co_await self->ensureOpen();
  std::shared_ptr<TransactionExecutor> tx = co_await self->_executor->beginTransaction();
  ExecutorSqlContext ctx(tx);
  std::exception_ptr failure;
  if constexpr (std::is_void_v<Result>) {
    try {
      co_await body(ctx);
      co_await tx->send();
    } catch (...) {
      failure = std::current_exception();
    }
  } else {
    std::optional<Result> result;
    try {
      result.emplace(co_await body(ctx));
      co_await tx->send();
    } catch (...) {
      failure = std::current_exception();
    }
    if (!failure) co_return std::move(*result);
  }
  if (failure) {
    // A failed commit has already rolled back; this rollback then only reports that the transaction ended.
    try {
      co_await tx->rollback();
    } catch (...) {
    }
    std::rethrow_exception(failure);
  }
}

}  // namespace direra
