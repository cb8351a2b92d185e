#include "platform/cloud/document_values.h"

#include <algorithm>


namespace cloud {
namespace {

constexpr const char* kTimestampKey = "__timestamp__";
constexpr const char* kFieldValueKey = "__fieldValue__";

Json transform(const char* kind) { return Json::object({{kFieldValueKey, kind}}); }

// Rank of a value's kind in the store's order.
int typeRank(const Json& v) {
  switch (v.type()) {
    case Json::value_t::null:
    case Json::value_t::discarded:
      return 0;
    case Json::value_t::boolean:
      return 1;
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float:
      return 2;
    case Json::value_t::string:
      return 4;
    case Json::value_t::binary:
      return 5;
    case Json::value_t::array:
      return 6;
    case Json::value_t::object:
      return isTimestamp(v) ? 3 : 7;
  }
  return 0;
}

int compareNumbers(const Json& a, const Json& b) {
  if (a.is_number_integer() && b.is_number_integer()) {
    auto x = a.get<int64_t>(), y = b.get<int64_t>();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  if (a.is_number_unsigned() && b.is_number_unsigned()) {
    auto x = a.get<uint64_t>(), y = b.get<uint64_t>();
    return x < y ? -1 : (x > y ? 1 : 0);
  }
  double x = a.get<double>(), y = b.get<double>();
  if (x < y) return -1;
  if (x > y) return 1;
  return 0;
}

}  // namespace

bool isValidDocumentId(std::string_view id) {
  if (id.empty() || id.size() > 1500) return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

Json timestampValue(int64_t microsSinceEpoch) { return Json::object({{kTimestampKey, microsSinceEpoch}}); }

std::optional<int64_t> timestampMicros(const Json& value) {
  if (!value.is_object() || value.size() != 1) return std::nullopt;
  auto it = value.find(kTimestampKey);
  if (it == value.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<int64_t>();
}

Json FieldValue::serverTimestamp() { return transform("serverTimestamp"); }
Json FieldValue::increment(int64_t by) {
  auto v = transform("increment");
  v["by"] = by;
  return v;
}
Json FieldValue::increment(double by) {
  auto v = transform("increment");
  v["by"] = by;
  return v;
}
Json FieldValue::arrayUnion(Json elements) {
  auto v = transform("arrayUnion");
  v["elements"] = elements.is_array() ? std::move(elements) : Json::array({std::move(elements)});
  return v;
}
Json FieldValue::arrayRemove(Json elements) {
  auto v = transform("arrayRemove");
  v["elements"] = elements.is_array() ? std::move(elements) : Json::array({std::move(elements)});
  return v;
}
Json FieldValue::deleteField() { return transform("delete"); }

std::optional<std::string> fieldValueKind(const Json& value) {
  if (!value.is_object()) return std::nullopt;
  auto it = value.find(kFieldValueKey);
  if (it == value.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

int compareValues(const Json& a, const Json& b) {
  int ra = typeRank(a), rb = typeRank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (ra) {
    case 0:
      return 0;
    case 1:
      return a.get<bool>() == b.get<bool>() ? 0 : (a.get<bool>() ? 1 : -1);
    case 2:
      return compareNumbers(a, b);
    case 3: {
      auto x = *timestampMicros(a), y = *timestampMicros(b);
      return x < y ? -1 : (x > y ? 1 : 0);
    }
    case 4: {
      int c = a.get_ref<const std::string&>().compare(b.get_ref<const std::string&>());
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
    case 5:
      return a.get_binary() < b.get_binary() ? -1 : (b.get_binary() < a.get_binary() ? 1 : 0);
    case 6: {
      size_t n = std::min(a.size(), b.size());
      for (size_t i = 0; i < n; ++i) {
        if (int c = compareValues(a[i], b[i])) return c;
      }
      return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
    }
    default: {
      auto ia = a.begin(), ib = b.begin();
      for (; ia != a.end() && ib != b.end(); ++ia, ++ib) {
        int c = ia.key().compare(ib.key());
        if (c) return c < 0 ? -1 : 1;
        if (int v = compareValues(*ia, *ib)) return v;
      }
      if (ia == a.end() && ib == b.end()) return 0;
      return ia == a.end() ? -1 : 1;
    }
  }
}

std::vector<std::string> splitFieldPath(std::string_view path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    auto part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (part.empty()) throw CloudException("invalid-argument", "Invalid field path \"" + std::string(path) + "\"");
    parts.emplace_back(part);
    if (dot == std::string_view::npos) break;
    start = dot + 1;
  }
  return parts;
}

const Json* valueAtPath(const Json& data, std::string_view path) {
  const Json* current = &data;
  size_t start = 0;
  while (true) {
    size_t dot = path.find('.', start);
    auto part = path.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
    if (!current->is_object() || isTimestamp(*current)) return nullptr;
    auto it = current->find(part);
    if (it == current->end()) return nullptr;
    current = &*it;
    if (dot == std::string_view::npos) return current;
    start = dot + 1;
  }
}

}  // namespace cloud
