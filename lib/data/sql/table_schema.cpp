#include "lib/data/sql/table_schema.h"

namespace direra {

std::string_view sqlTypeName(SqlType type) {
  switch (type) {
    case SqlType::text:
      return "TEXT";
    case SqlType::integer:
    case SqlType::boolean:
      return "INTEGER";
    case SqlType::real:
      return "REAL";
    case SqlType::blob:
      return "BLOB";
  }
  return "TEXT";
}

std::string quoteSqlIdentifier(std::string_view name) {
  std::string out = "\"";
  for (char c : name) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
  return out;
}

std::string ColumnSchema::definition() const {
  std::string def = quoteSqlIdentifier(name) + " " + std::string(sqlTypeName(type)) + (nullable ? " NULL" : " NOT NULL");
  if (type == SqlType::boolean) def += " CHECK (" + quoteSqlIdentifier(name) + " IN (0, 1))";
  if (!constraints.empty()) def += " " + constraints;
  if (defaultSql) def += " DEFAULT " + *defaultSql;
  return def;
}

const ColumnSchema* TableSchema::column(std::string_view columnName) const {
  for (const auto& c : columns) {
    if (c.name == columnName) return &c;
  }
  return nullptr;
}

namespace {

std::string joinQuoted(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (i > 0) out += ", ";
    out += quoteSqlIdentifier(names[i]);
  }
  return out;
}

std::string columnNames(const TableSchema& t) {
  std::vector<std::string> names;
  for (const auto& c : t.columns) names.push_back(c.name);
  return joinQuoted(names);
}

std::string placeholders(size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += i == 0 ? "?" : ", ?";
  return out;
}

std::string keyCondition(const TableSchema& t) {
  std::string out;
  for (size_t i = 0; i < t.primaryKey.size(); ++i) {
    if (i > 0) out += " AND ";
    out += quoteSqlIdentifier(t.primaryKey[i]) + " = ?";
  }
  return out;
}

}  // namespace

std::string TableSchema::createStatement() const {
  std::string sql = "CREATE TABLE IF NOT EXISTS " + quoteSqlIdentifier(name) + " (";
  for (size_t i = 0; i < columns.size(); ++i) {
    if (i > 0) sql += ", ";
    sql += columns[i].definition();
  }
  if (!primaryKey.empty()) sql += ", PRIMARY KEY (" + joinQuoted(primaryKey) + ")";
  sql += ");";
  return sql;
}

std::string TableSchema::insertStatement() const {
  return "INSERT INTO " + quoteSqlIdentifier(name) + " (" + columnNames(*this) + ") VALUES (" +
         placeholders(columns.size()) + ")";
}

std::string TableSchema::upsertStatement() const {
  std::string sql = insertStatement();
  if (primaryKey.empty()) return sql;
  std::string updates;
  for (const auto& c : columns) {
    bool isKey = false;
    for (const auto& k : primaryKey) isKey = isKey || k == c.name;
    if (isKey) continue;
    if (!updates.empty()) updates += ", ";
    updates += quoteSqlIdentifier(c.name) + " = excluded." + quoteSqlIdentifier(c.name);
  }
  sql += " ON CONFLICT(" + joinQuoted(primaryKey) + ")";
  sql += updates.empty() ? " DO NOTHING" : " DO UPDATE SET " + updates;
  return sql;
}

std::string TableSchema::selectAllStatement() const {
  return "SELECT " + columnNames(*this) + " FROM " + quoteSqlIdentifier(name);
}

std::string TableSchema::selectByKeyStatement() const {
  return selectAllStatement() + " WHERE " + keyCondition(*this);
}

std::string TableSchema::deleteByKeyStatement() const {
  return "DELETE FROM " + quoteSqlIdentifier(name) + " WHERE " + keyCondition(*this);
}

std::string TableSchema::countStatement() const { return "SELECT COUNT(*) AS c FROM " + quoteSqlIdentifier(name); }

}  // namespace direra
