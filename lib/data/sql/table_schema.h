// Declared tables and indexes: the compile-time schema the SQL layer creates, upgrades and queries. Table and
// column names come only from here, quoted; every value reaches SQL as a bound parameter.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace direra {

enum class SqlType { text, integer, real, blob, boolean };

// The declared SQL type name ("TEXT", "INTEGER", "REAL", "BLOB"; booleans are INTEGER).
std::string_view sqlTypeName(SqlType type);

struct ColumnSchema {
  std::string name;
  SqlType type = SqlType::text;
  bool nullable = false;
  // Column constraints as SQL, e.g. "REFERENCES t (k) ON DELETE CASCADE".
  std::string constraints;
  // A default as SQL, e.g. "0" or "''".
  std::optional<std::string> defaultSql;

  // The definition used by CREATE TABLE and ADD COLUMN: "\"name\" TYPE NOT NULL ...".
  std::string definition() const;
};

struct TableSchema {
  std::string name;
  std::vector<ColumnSchema> columns;
  std::vector<std::string> primaryKey;

  const ColumnSchema* column(std::string_view name) const;

  std::string createStatement() const;  // CREATE TABLE IF NOT EXISTS ...
  // INSERT of every column; on a primary-key conflict the other columns take the new values.
  std::string upsertStatement() const;
  std::string insertStatement() const;
  std::string selectAllStatement() const;
  // WHERE over the primary key's columns, in their order.
  std::string selectByKeyStatement() const;
  std::string deleteByKeyStatement() const;
  std::string countStatement() const;
};

struct IndexSchema {
  std::string name;
  std::string createStatement;  // run as is
};

// A name quoted for SQL ("a""b" for a"b).
std::string quoteSqlIdentifier(std::string_view name);

}  // namespace direra
