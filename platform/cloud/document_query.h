// Queries on one collection of the document store: filters (comparisons, `in`, array-contains, null, and
// and/or composites), order and limit, with the store's limits on disjunctions.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/cloud/document_values.h"

namespace cloud {

enum class FilterOp {
  equal,
  notEqual,
  lessThan,
  lessThanOrEqual,
  greaterThan,
  greaterThanOrEqual,
  in,                // value: an array of at most 30 values
  notIn,             // value: an array of at most 10 values
  arrayContains,     // the field is an array holding the value
  arrayContainsAny,  // value: an array of at most 30 values
  isNull,            // the field is null or missing
};

class Filter {
 public:
  // Field filters. A field that is missing matches nothing but `isNull`; comparisons only match values of
  // the same kind (a number is never less than a text).
  static Filter where(std::string fieldPath, FilterOp op, Json value = nullptr);
  static Filter equal(std::string fieldPath, Json value) { return where(std::move(fieldPath), FilterOp::equal, std::move(value)); }
  static Filter in(std::string fieldPath, Json values) { return where(std::move(fieldPath), FilterOp::in, std::move(values)); }
  static Filter arrayContains(std::string fieldPath, Json value) {
    return where(std::move(fieldPath), FilterOp::arrayContains, std::move(value));
  }
  static Filter isNull(std::string fieldPath) { return where(std::move(fieldPath), FilterOp::isNull); }
  static Filter greaterThan(std::string fieldPath, Json value) {
    return where(std::move(fieldPath), FilterOp::greaterThan, std::move(value));
  }
  static Filter orFilter(std::vector<Filter> filters);
  static Filter andFilter(std::vector<Filter> filters);

  bool matches(const Json& data) const;
  // The number of disjunctive terms this filter expands to (`in` and array-contains-any count their values).
  size_t disjunctions() const;
  // Throws CloudException("invalid-argument") for a malformed filter.
  void validate() const;

  bool isComposite() const { return _kind != Kind::field; }
  const std::string& fieldPath() const { return _field; }
  FilterOp op() const { return _op; }
  const Json& value() const { return _value; }
  const std::vector<Filter>& children() const { return _children; }

 private:
  enum class Kind { field, conjunction, disjunction };
  Kind _kind = Kind::field;
  std::string _field;
  FilterOp _op = FilterOp::equal;
  Json _value;
  std::vector<Filter> _children;
};

struct OrderBy {
  std::string fieldPath;
  bool descending = false;
};

class Query {
 public:
  // The store's limit on the disjunctive terms of one query.
  static constexpr size_t kMaxDisjunctions = 30;

  explicit Query(std::string collection) : _collection(std::move(collection)) {}

  Query where(Filter filter) const;
  Query orderBy(std::string fieldPath, bool descending = false) const;
  Query limit(size_t count) const;

  const std::string& collection() const { return _collection; }
  const std::vector<Filter>& filters() const { return _filters; }
  const std::vector<OrderBy>& orders() const { return _orders; }
  std::optional<size_t> limitCount() const { return _limit; }

  // Filters hold and every ordered field is present (the store leaves out documents missing one).
  bool matches(const Json& data) const;
  size_t disjunctions() const;
  // Throws CloudException("invalid-argument") for a bad collection name, a bad filter or too many
  // disjunctions.
  void validate() const;
  // Orders two matching documents: by the ordered fields, then by id.
  bool before(const std::string& idA, const Json& a, const std::string& idB, const Json& b) const;

 private:
  std::string _collection;
  std::vector<Filter> _filters;
  std::vector<OrderBy> _orders;
  std::optional<size_t> _limit;
};

}  // namespace cloud
