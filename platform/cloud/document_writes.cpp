#include "platform/cloud/document_writes.h"

#include <algorithm>
#include <cmath>

namespace cloud {
namespace {

[[noreturn]] void invalid(const std::string& message) { throw CloudException("invalid-argument", message); }

bool isPlainMap(const Json& v) { return v.is_object() && !isTimestamp(v) && !isFieldValue(v); }

// A value with no transforms left in it (maps are checked all the way down).
void checkPlain(const Json& v, const std::string& where) {
  if (isFieldValue(v)) invalid("A field transform is not allowed inside an array (at '" + where + "')");
  if (v.is_array()) {
    for (auto& e : v) checkPlain(e, where);
  } else if (isPlainMap(v)) {
    for (auto it = v.begin(); it != v.end(); ++it) {
      if (it.key().empty()) invalid("Empty field name under '" + where + "'");
      checkPlain(*it, where + "." + it.key());
    }
  } else if (v.is_number_float() && !std::isfinite(v.get<double>())) {
    invalid("A number that is not finite at '" + where + "'");
  }
}

// Resolves a transform against the stored value at its place (null when there is none). Returns false for
// a delete, which the caller carries out.
bool resolveTransform(const Json& transform, const Json* stored, int64_t nowMicros, Json& out, const std::string& where) {
  auto kind = *fieldValueKind(transform);
  if (kind == "delete") return false;
  if (kind == "serverTimestamp") {
    out = timestampValue(nowMicros);
  } else if (kind == "increment") {
    const Json& by = transform.contains("by") ? transform["by"] : Json(0);
    if (!by.is_number()) invalid("increment needs a number at '" + where + "'");
    if (stored && stored->is_number()) {
      if (stored->is_number_float() || by.is_number_float()) {
        out = stored->get<double>() + by.get<double>();
      } else {
        out = stored->get<int64_t>() + by.get<int64_t>();
      }
    } else {
      out = by;
    }
  } else if (kind == "arrayUnion" || kind == "arrayRemove") {
    const Json& elements = transform.contains("elements") ? transform["elements"] : Json::array();
    if (!elements.is_array()) invalid(kind + " needs an array at '" + where + "'");
    checkPlain(elements, where);
    Json result = stored && stored->is_array() ? *stored : Json::array();
    auto has = [](const Json& array, const Json& v) {
      return std::any_of(array.begin(), array.end(), [&](const Json& x) { return valuesEqual(x, v); });
    };
    if (kind == "arrayUnion") {
      for (auto& e : elements)
        if (!has(result, e)) result.push_back(e);
    } else {
      Json kept = Json::array();
      for (auto& e : result)
        if (!has(elements, e)) kept.push_back(e);
      result = std::move(kept);
    }
    out = std::move(result);
  } else {
    invalid("Unknown field transform \"" + kind + "\" at '" + where + "'");
  }
  return true;
}

// A value written whole at a place where `stored` was: nested maps are resolved key by key, so transforms
// may sit anywhere outside arrays. `allowDelete`: a delete at the top of the value is the caller's to handle.
Json resolveValue(const Json& value, const Json* stored, int64_t nowMicros, const std::string& where) {
  if (isFieldValue(value)) {
    Json out;
    if (!resolveTransform(value, stored, nowMicros, out, where)) {
      invalid("A delete is only allowed in update and merge (at '" + where + "')");
    }
    return out;
  }
  if (isPlainMap(value)) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) {
      if (it.key().empty()) invalid("Empty field name under '" + where + "'");
      const Json* inner = stored && isPlainMap(*stored) && stored->contains(it.key()) ? &(*stored)[it.key()] : nullptr;
      out[it.key()] = resolveValue(*it, inner, nowMicros, where + "." + it.key());
    }
    return out;
  }
  checkPlain(value, where);
  return value;
}

void requireMap(const Json& data, const char* what) {
  if (!isPlainMap(data)) invalid(std::string(what) + " must be a map of fields");
}

void mergeInto(Json& target, const Json& data, int64_t nowMicros, const std::string& prefix) {
  for (auto it = data.begin(); it != data.end(); ++it) {
    const std::string& key = it.key();
    if (key.empty()) invalid("Empty field name in merge data");
    std::string where = prefix.empty() ? key : prefix + "." + key;
    const Json& value = *it;
    auto existing = target.find(key);
    if (isFieldValue(value)) {
      Json out;
      if (resolveTransform(value, existing != target.end() ? &*existing : nullptr, nowMicros, out, where)) {
        target[key] = std::move(out);
      } else {
        target.erase(key);
      }
    } else if (isPlainMap(value)) {
      if (existing == target.end() || !isPlainMap(*existing)) target[key] = Json::object();
      mergeInto(target[key], value, nowMicros, where);
    } else {
      checkPlain(value, where);
      target[key] = value;
    }
  }
}

}  // namespace

Json applySet(const Json& data, int64_t nowMicros) {
  requireMap(data, "Document data");
  return resolveValue(data, nullptr, nowMicros, "");
}

Json applyMerge(const Json& stored, const Json& data, int64_t nowMicros) {
  requireMap(data, "Merge data");
  Json result = isPlainMap(stored) ? stored : Json::object();
  mergeInto(result, data, nowMicros, "");
  return result;
}

Json applyUpdate(const Json& stored, const Json& fields, int64_t nowMicros) {
  requireMap(fields, "Update data");
  if (fields.empty()) invalid("An update needs at least one field");
  Json result = isPlainMap(stored) ? stored : Json::object();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    auto segments = splitFieldPath(it.key());
    Json* parent = &result;
    for (size_t i = 0; i + 1 < segments.size(); ++i) {
      Json& next = (*parent)[segments[i]];
      if (!isPlainMap(next)) next = Json::object();
      parent = &next;
    }
    const std::string& last = segments.back();
    auto existing = parent->find(last);
    const Json* at = existing != parent->end() ? &*existing : nullptr;
    if (isFieldValue(*it)) {
      Json out;
      if (resolveTransform(*it, at, nowMicros, out, it.key())) {
        (*parent)[last] = std::move(out);
      } else {
        parent->erase(last);
      }
    } else {
      (*parent)[last] = resolveValue(*it, nullptr, nowMicros, it.key());
    }
  }
  return result;
}

}  // namespace cloud
