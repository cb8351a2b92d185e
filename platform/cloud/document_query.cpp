#include "platform/cloud/document_query.h"

#include <algorithm>

namespace cloud {
namespace {

bool sameKind(const Json& a, const Json& b) {
  auto kind = [](const Json& v) {
    if (v.is_number()) return 2;
    if (isTimestamp(v)) return 3;
    if (v.is_object()) return 7;
    return static_cast<int>(v.type()) + 10;
  };
  return kind(a) == kind(b);
}

bool anyEqual(const Json& values, const Json& v) {
  return std::any_of(values.begin(), values.end(), [&](const Json& x) { return valuesEqual(x, v); });
}

void invalid(const std::string& message) { throw CloudException("invalid-argument", message); }

}  // namespace

Filter Filter::where(std::string fieldPath, FilterOp op, Json value) {
  Filter f;
  f._field = std::move(fieldPath);
  f._op = op;
  f._value = std::move(value);
  return f;
}

Filter Filter::orFilter(std::vector<Filter> filters) {
  Filter f;
  f._kind = Kind::disjunction;
  f._children = std::move(filters);
  return f;
}

Filter Filter::andFilter(std::vector<Filter> filters) {
  Filter f;
  f._kind = Kind::conjunction;
  f._children = std::move(filters);
  return f;
}

bool Filter::matches(const Json& data) const {
  if (_kind == Kind::conjunction) {
    return std::all_of(_children.begin(), _children.end(), [&](const Filter& c) { return c.matches(data); });
  }
  if (_kind == Kind::disjunction) {
    return std::any_of(_children.begin(), _children.end(), [&](const Filter& c) { return c.matches(data); });
  }
  const Json* v = valueAtPath(data, _field);
  if (_op == FilterOp::isNull) return v == nullptr || v->is_null();
  if (v == nullptr) return false;
  switch (_op) {
    case FilterOp::equal:
      return valuesEqual(*v, _value);
    case FilterOp::notEqual:
      return !v->is_null() && !valuesEqual(*v, _value);
    case FilterOp::lessThan:
      return sameKind(*v, _value) && compareValues(*v, _value) < 0;
    case FilterOp::lessThanOrEqual:
      return sameKind(*v, _value) && compareValues(*v, _value) <= 0;
    case FilterOp::greaterThan:
      return sameKind(*v, _value) && compareValues(*v, _value) > 0;
    case FilterOp::greaterThanOrEqual:
      return sameKind(*v, _value) && compareValues(*v, _value) >= 0;
    case FilterOp::in:
      return anyEqual(_value, *v);
    case FilterOp::notIn:
      return !v->is_null() && !anyEqual(_value, *v);
    case FilterOp::arrayContains:
      return v->is_array() && anyEqual(*v, _value);
    case FilterOp::arrayContainsAny:
      return v->is_array() && std::any_of(_value.begin(), _value.end(), [&](const Json& x) { return anyEqual(*v, x); });
    case FilterOp::isNull:
      break;
  }
  return false;
}

size_t Filter::disjunctions() const {
  if (_kind == Kind::disjunction) {
    size_t n = 0;
    for (auto& c : _children) n += c.disjunctions();
    return n;
  }
  if (_kind == Kind::conjunction) {
    size_t n = 1;
    for (auto& c : _children) n *= c.disjunctions();
    return n;
  }
  if (_op == FilterOp::in || _op == FilterOp::arrayContainsAny) return std::max<size_t>(1, _value.size());
  return 1;
}

void Filter::validate() const {
  if (_kind != Kind::field) {
    if (_children.empty()) invalid("A composite filter needs at least one filter");
    for (auto& c : _children) c.validate();
    return;
  }
  splitFieldPath(_field);
  if (isFieldValue(_value)) invalid("A field transform cannot be a filter value");
  switch (_op) {
    case FilterOp::in:
    case FilterOp::arrayContainsAny:
      if (!_value.is_array() || _value.empty()) invalid("'" + _field + "' needs a non-empty array of values");
      if (_value.size() > Query::kMaxDisjunctions) {
        invalid("'" + _field + "' compares against " + std::to_string(_value.size()) + " values; the limit is " +
                std::to_string(Query::kMaxDisjunctions));
      }
      break;
    case FilterOp::notIn:
      if (!_value.is_array() || _value.empty() || _value.size() > 10) {
        invalid("'" + _field + "' needs between 1 and 10 values for not-in");
      }
      break;
    default:
      break;
  }
}

Query Query::where(Filter filter) const {
  Query q = *this;
  q._filters.push_back(std::move(filter));
  return q;
}

Query Query::orderBy(std::string fieldPath, bool descending) const {
  Query q = *this;
  q._orders.push_back({std::move(fieldPath), descending});
  return q;
}

Query Query::limit(size_t count) const {
  Query q = *this;
  q._limit = count;
  return q;
}

bool Query::matches(const Json& data) const {
  for (auto& o : _orders) {
    if (valueAtPath(data, o.fieldPath) == nullptr) return false;
  }
  return std::all_of(_filters.begin(), _filters.end(), [&](const Filter& f) { return f.matches(data); });
}

size_t Query::disjunctions() const {
  size_t n = 1;
  for (auto& f : _filters) n *= f.disjunctions();
  return n;
}

void Query::validate() const {
  if (!isValidDocumentId(_collection)) invalid("Invalid collection name \"" + _collection + "\"");
  for (auto& f : _filters) f.validate();
  for (auto& o : _orders) splitFieldPath(o.fieldPath);
  if (size_t n = disjunctions(); n > kMaxDisjunctions) {
    invalid("The query expands to " + std::to_string(n) + " disjunctions; the limit is " +
            std::to_string(kMaxDisjunctions));
  }
}

bool Query::before(const std::string& idA, const Json& a, const std::string& idB, const Json& b) const {
  for (auto& o : _orders) {
    const Json* va = valueAtPath(a, o.fieldPath);
    const Json* vb = valueAtPath(b, o.fieldPath);
    static const Json null;
    int c = compareValues(va ? *va : null, vb ? *vb : null);
    if (c != 0) return o.descending ? c > 0 : c < 0;
  }
  return idA < idB;
}

}  // namespace cloud
