// A declared table read and written as typed rows. A row type gives its values in the schema's column order
// (`SqlArgs toSqlArgs() const`) and reads itself back (`static Row fromSqlRow(const SqlRow&)`). The
// statements are built once from the schema; values are always bound.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "lib/data/sql/sql_context.h"
#include "lib/data/sql/table_schema.h"

namespace direra {

template <class Row>
class TypedTable {
 public:
  explicit TypedTable(TableSchema schema)
      : _schema(std::move(schema)),
        _upsert(_schema.upsertStatement()),
        _insert(_schema.insertStatement()),
        _selectAll(_schema.selectAllStatement()),
        _selectByKey(_schema.selectByKeyStatement()),
        _deleteByKey(_schema.deleteByKeyStatement()),
        _count(_schema.countStatement()) {}

  const TableSchema& schema() const { return _schema; }
  const std::string& name() const { return _schema.name; }

  // Inserts the row; on a primary-key conflict the existing row takes its values.
  rt::Future<void> insertOnConflictUpdate(SqlContext& ctx, const Row& row) const {
    return ctx.customInsert(_upsert, row.toSqlArgs()).then([](int64_t) {});
  }
  // Fails on a primary-key conflict.
  rt::Future<void> insert(SqlContext& ctx, const Row& row) const {
    return ctx.customInsert(_insert, row.toSqlArgs()).then([](int64_t) {});
  }
  // Adds the upsert of `row` to a batch (one statement, prepared once, run for every row).
  void addUpsert(BatchedStatements& batch, const Row& row) const { batch.add(_upsert, row.toSqlArgs()); }

  // The row whose primary key has these values (in the key's column order), or none.
  rt::Future<std::optional<Row>> getByKey(SqlContext& ctx, SqlArgs key) const {
    return ctx.customSelect(_selectByKey, std::move(key)).then([](const SqlResultSet& rs) -> std::optional<Row> {
      if (rs.empty()) return std::nullopt;
      return Row::fromSqlRow(rs.row(0));
    });
  }
  rt::Future<std::vector<Row>> all(SqlContext& ctx) const {
    return ctx.customSelect(_selectAll).then([](const SqlResultSet& rs) {
      std::vector<Row> rows;
      rows.reserve(rs.size());
      for (size_t i = 0; i < rs.size(); ++i) rows.push_back(Row::fromSqlRow(rs.row(i)));
      return rows;
    });
  }
  // The number of rows deleted (0 or 1).
  rt::Future<int64_t> deleteByKey(SqlContext& ctx, SqlArgs key) const {
    return ctx.customDelete(_deleteByKey, std::move(key));
  }
  rt::Future<int64_t> count(SqlContext& ctx) const {
    return ctx.customSelect(_count).then([](const SqlResultSet& rs) { return rs.row(0).template read<int64_t>("c"); });
  }

 private:
  TableSchema _schema;
  std::string _upsert, _insert, _selectAll, _selectByKey, _deleteByKey, _count;
};

}  // namespace direra
