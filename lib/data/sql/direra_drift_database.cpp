#include "lib/data/sql/direra_drift_database.h"

#include "lib/data/sql/sql_errors.h"

namespace direra {

nlohmann::json DriftMetadataRow::toJson() const { return {{"key", key}, {"value", value}}; }

DriftMetadataRow DriftMetadataRow::fromJson(const nlohmann::json& json) {
  auto text = [&json](const char* member) {
    if (!json.is_object() || !json.contains(member) || !json[member].is_string()) {
      throw InvalidDataException(std::string(member) + ": a text value is required");
    }
    return json[member].get<std::string>();
  };
  return {text("key"), text("value")};
}

std::string DriftMetadataRow::toString() const { return "DriftMetadataRow(key: " + key + ", value: " + value + ")"; }

DriftMetadataRow DriftMetadataRow::fromSqlRow(const SqlRow& row) {
  return {row.read<std::string>("key"), row.read<std::string>("value")};
}

DriftMetadataRow DriftMetadataCompanion::validated() const {
  if (!key) throw InvalidDataException("key: This value was required, but isn't present");
  if (!value) throw InvalidDataException("value: This value was required, but isn't present");
  return {*key, *value};
}

rt::Future<void> DriftMetadataTable::insertOnConflictUpdate(SqlContext& ctx, const DriftMetadataCompanion& row) const {
  DriftMetadataRow complete;
  try {
    complete = row.validated();
  } catch (...) {
    return rt::Future<void>::error(std::current_exception());
  }
  return TypedTable::insertOnConflictUpdate(ctx, complete);
}

SettingRow SettingRow::fromSqlRow(const SqlRow& row) {
  return {row.read<std::string>("key"), row.read<std::string>("value_kind"), row.read<std::string>("value")};
}

DireraDriftDatabase::DireraDriftDatabase(std::shared_ptr<QueryExecutor> executor) : _executor(std::move(executor)) {}

rt::Future<void> DireraDriftDatabase::ensureOpen() {
  if (_open) return rt::Future<void>::value();
  std::weak_ptr<DireraDriftDatabase> weak = weak_from_this();
  return _executor->ensureOpen(_migration).then([weak] {
    if (auto self = weak.lock()) self->_open = true;
  });
}

namespace {

template <class R>
rt::Future<R> afterOpen(rt::Future<void> opened, std::function<rt::Future<R>()> op) {
  co_await opened;
  if constexpr (std::is_void_v<R>) {
    co_await op();
  } else {
    co_return co_await op();
  }
}

}  // namespace

template <class R>
rt::Future<R> DireraDriftDatabase::whenOpen(std::function<rt::Future<R>()> op) {
  if (_open) return op();
  return afterOpen<R>(ensureOpen(), std::move(op));
}

rt::Future<SqlResultSet> DireraDriftDatabase::customSelect(std::string sql, SqlArgs args) {
  return whenOpen<SqlResultSet>([e = _executor, sql = std::move(sql), args = std::move(args)]() mutable {
    return e->runSelect(std::move(sql), std::move(args));
  });
}
rt::Future<void> DireraDriftDatabase::customStatement(std::string sql, SqlArgs args) {
  return whenOpen<void>([e = _executor, sql = std::move(sql), args = std::move(args)]() mutable {
    return e->runCustom(std::move(sql), std::move(args));
  });
}
rt::Future<int64_t> DireraDriftDatabase::customInsert(std::string sql, SqlArgs args) {
  return whenOpen<int64_t>([e = _executor, sql = std::move(sql), args = std::move(args)]() mutable {
    return e->runInsert(std::move(sql), std::move(args));
  });
}
rt::Future<int64_t> DireraDriftDatabase::customUpdate(std::string sql, SqlArgs args) {
  return whenOpen<int64_t>([e = _executor, sql = std::move(sql), args = std::move(args)]() mutable {
    return e->runUpdate(std::move(sql), std::move(args));
  });
}
rt::Future<int64_t> DireraDriftDatabase::customDelete(std::string sql, SqlArgs args) {
  return whenOpen<int64_t>([e = _executor, sql = std::move(sql), args = std::move(args)]() mutable {
    return e->runDelete(std::move(sql), std::move(args));
  });
}
rt::Future<void> DireraDriftDatabase::batch(BatchedStatements batch) {
  return whenOpen<void>([e = _executor, batch = std::move(batch)]() mutable { return e->runBatched(std::move(batch)); });
}

rt::Future<void> DireraDriftDatabase::close() { return _executor->close(); }

}  // namespace direra
