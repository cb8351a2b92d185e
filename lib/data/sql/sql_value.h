// Values, rows and result sets of the SQL layer: what is bound to a statement's parameters and what a
// select gives back, typed by SQLite's storage classes.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace direra {

using SqlBlob = std::vector<uint8_t>;
// NULL, INTEGER, REAL, TEXT, BLOB.
using SqlValue = std::variant<std::nullptr_t, int64_t, double, std::string, SqlBlob>;
using SqlArgs = std::vector<SqlValue>;

// Booleans are stored as 0 and 1; an absent optional binds NULL.
inline SqlValue sqlValue(bool v) { return int64_t{v ? 1 : 0}; }
inline SqlValue sqlValue(int v) { return int64_t{v}; }
inline SqlValue sqlValue(int64_t v) { return v; }
inline SqlValue sqlValue(double v) { return v; }
inline SqlValue sqlValue(std::string v) { return v; }
inline SqlValue sqlValue(std::string_view v) { return std::string(v); }
inline SqlValue sqlValue(const char* v) { return std::string(v); }
inline SqlValue sqlValue(SqlBlob v) { return v; }
template <class T>
SqlValue sqlValue(const std::optional<T>& v) {
  return v ? sqlValue(*v) : SqlValue(nullptr);
}

// A value as text for diagnostics (texts quoted, blobs by size).
std::string describeSqlValue(const SqlValue& value);

// A column read with the wrong type, a NULL read as a value, or a column that the result does not have.
class SqlReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

using SqlColumns = std::shared_ptr<const std::vector<std::string>>;

// One row of a result, with its result's column names.
class SqlRow {
 public:
  SqlRow(SqlColumns columns, std::vector<SqlValue> values) : _columns(std::move(columns)), _values(std::move(values)) {}

  size_t size() const { return _values.size(); }
  const std::vector<std::string>& columns() const { return *_columns; }
  const std::vector<SqlValue>& values() const { return _values; }
  const SqlValue& at(size_t index) const { return _values.at(index); }
  // Throws SqlReadError when the row has no such column.
  const SqlValue& operator[](std::string_view column) const;
  bool isNull(std::string_view column) const { return std::holds_alternative<std::nullptr_t>((*this)[column]); }

  // T is int64_t, int, bool, double, std::string or SqlBlob. An INTEGER reads as a double; nothing else
  // converts. Throws SqlReadError for NULL or another type.
  template <class T>
  T read(std::string_view column) const {
    return convert<T>((*this)[column], column);
  }
  template <class T>
  std::optional<T> readNullable(std::string_view column) const {
    const SqlValue& v = (*this)[column];
    if (std::holds_alternative<std::nullptr_t>(v)) return std::nullopt;
    return convert<T>(v, column);
  }

 private:
  template <class T>
  static T convert(const SqlValue& v, std::string_view column) {
    if constexpr (std::is_same_v<T, int64_t> || std::is_same_v<T, int> || std::is_same_v<T, bool>) {
      if (auto* i = std::get_if<int64_t>(&v)) {
        if constexpr (std::is_same_v<T, bool>) {
          return *i != 0;
        } else {
          return static_cast<T>(*i);
        }
      }
    } else if constexpr (std::is_same_v<T, double>) {
      if (auto* d = std::get_if<double>(&v)) return *d;
      if (auto* i = std::get_if<int64_t>(&v)) return static_cast<double>(*i);
    } else if constexpr (std::is_same_v<T, std::string>) {
      if (auto* s = std::get_if<std::string>(&v)) return *s;
    } else if constexpr (std::is_same_v<T, SqlBlob>) {
      if (auto* b = std::get_if<SqlBlob>(&v)) return *b;
    } else {
      static_assert(sizeof(T) == 0, "unsupported column type");
    }
    throw typeError(v, column);
  }
  static SqlReadError typeError(const SqlValue& v, std::string_view column);

  SqlColumns _columns;
  std::vector<SqlValue> _values;
};

// What a select gives back: its column names and rows.
struct SqlResultSet {
  SqlColumns columns = std::make_shared<const std::vector<std::string>>();
  std::vector<std::vector<SqlValue>> rows;

  size_t size() const { return rows.size(); }
  bool empty() const { return rows.empty(); }
  SqlRow row(size_t index) const { return SqlRow(columns, rows.at(index)); }
  std::vector<SqlRow> asRows() const;
};

}  // namespace direra
