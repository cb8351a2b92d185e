// Values held in cloud documents: JSON, plus timestamps and write-time field transforms encoded as reserved
// one-key objects, the store's total order of values, and the checks on ids and field paths.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace cloud {

using Json = nlohmann::json;

// A request the store refuses or cannot serve. `code` is one of: "not-found", "already-exists",
// "permission-denied", "invalid-argument", "aborted", "failed-precondition", "unavailable", "data-loss".
class CloudException : public std::runtime_error {
 public:
  CloudException(std::string code, const std::string& message)
      : std::runtime_error("[cloud/" + code + "] " + message), _code(std::move(code)), _message(message) {}
  const std::string& code() const { return _code; }
  const std::string& message() const { return _message; }

 private:
  std::string _code;
  std::string _message;
};

// Ids of documents and names of collections: [A-Za-z0-9_-]+, at most 1500 characters. Keeps ids that come
// from outside (friends' account ids, deep links) from reaching into other paths.
bool isValidDocumentId(std::string_view id);

// An instant in a document: {"__timestamp__": microseconds since the epoch}.
Json timestampValue(int64_t microsSinceEpoch);
std::optional<int64_t> timestampMicros(const Json& value);
inline bool isTimestamp(const Json& value) { return timestampMicros(value).has_value(); }

// Write-time transforms, placed where a field's value goes in set, merge and update data.
struct FieldValue {
  // The store's clock at the write, as a timestamp.
  static Json serverTimestamp();
  // Adds to a stored number; a field that is missing or not a number becomes `by`.
  static Json increment(int64_t by);
  static Json increment(double by);
  // Appends each element not already present; a field that is missing or not an array becomes the elements.
  static Json arrayUnion(Json elements);
  // Removes every element equal to one given; a field that is missing or not an array becomes [].
  static Json arrayRemove(Json elements);
  // Removes the field (update and merge only).
  static Json deleteField();
};
// The transform's name ("serverTimestamp", "increment", "arrayUnion", "arrayRemove", "delete"), or none.
std::optional<std::string> fieldValueKind(const Json& value);
inline bool isFieldValue(const Json& value) { return fieldValueKind(value).has_value(); }

// The store's order of values: null < booleans < numbers (integers and doubles compared by value) <
// timestamps < texts < arrays (element by element) < maps (by sorted keys, then values).
int compareValues(const Json& a, const Json& b);
inline bool valuesEqual(const Json& a, const Json& b) { return compareValues(a, b) == 0; }

// "a.b.c" → {"a", "b", "c"}. Throws CloudException("invalid-argument") for an empty path or segment.
std::vector<std::string> splitFieldPath(std::string_view path);
// The value at a dotted path of a map, or null when a segment is missing or not a map.
const Json* valueAtPath(const Json& data, std::string_view path);

}  // namespace cloud
