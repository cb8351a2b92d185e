#include "lib/data/sql/sql_value.h"

#include <cmath>
#include <sstream>

namespace direra {

std::string describeSqlValue(const SqlValue& value) {
  struct Describe {
    std::string operator()(std::nullptr_t) const { return "NULL"; }
    std::string operator()(int64_t v) const { return std::to_string(v); }
    std::string operator()(double v) const {
      std::ostringstream out;
      out << v;
      return out.str();
    }
    std::string operator()(const std::string& v) const { return "'" + v + "'"; }
    std::string operator()(const SqlBlob& v) const { return "<blob of " + std::to_string(v.size()) + " bytes>"; }
  };
  return std::visit(Describe{}, value);
}

const SqlValue& SqlRow::operator[](std::string_view column) const {
  const auto& names = *_columns;
  for (size_t i = 0; i < names.size() && i < _values.size(); ++i) {
    if (names[i] == column) return _values[i];
  }
  throw SqlReadError("the row has no column \"" + std::string(column) + "\"");
}

SqlReadError SqlRow::typeError(const SqlValue& v, std::string_view column) {
  static constexpr const char* kinds[] = {"NULL", "an INTEGER", "a REAL", "a TEXT", "a BLOB"};
  return SqlReadError("column \"" + std::string(column) + "\" holds " + kinds[v.index()] +
                      ", which cannot be read as the requested type");
}

std::vector<SqlRow> SqlResultSet::asRows() const {
  std::vector<SqlRow> out;
  out.reserve(rows.size());
  for (const auto& r : rows) out.emplace_back(columns, r);
  return out;
}

}  // namespace direra
