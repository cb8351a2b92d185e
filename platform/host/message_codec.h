// The host APIs' standard message codec: null, booleans, 32- and 64-bit integers, doubles, texts, byte and
// number lists, lists, maps, and custom types (a tag from 128 up, then the type's own value, usually the
// list of its fields). Shared by the app library's bindings and the host's answers, and the reply envelopes
// both sides build.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace host {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<EncodableValue, EncodableValue>;
using Bytes = std::vector<uint8_t>;

// A value of a custom type: its tag (128 to 255) and the value written after it.
struct CustomValue {
  uint8_t tag = 128;
  std::shared_ptr<const EncodableValue> value;

  CustomValue() = default;
  CustomValue(uint8_t t, EncodableValue v);
  const EncodableValue& payload() const;
  bool operator==(const CustomValue& other) const;
  bool operator<(const CustomValue& other) const;
};

using EncodableVariant = std::variant<std::monostate, bool, int32_t, int64_t, double, std::string, std::vector<uint8_t>,
                                      std::vector<int32_t>, std::vector<int64_t>, std::vector<float>, std::vector<double>,
                                      EncodableList, EncodableMap, CustomValue>;

// One value of the codec. Holds its variant rather than being one: the variant's own comparisons cannot be
// used on a type that contains itself.
class EncodableValue {
 public:
  EncodableValue() = default;
  EncodableValue(bool v) : _v(v) {}
  EncodableValue(int32_t v) : _v(v) {}
  EncodableValue(int64_t v) : _v(v) {}
  EncodableValue(long long v) : _v(static_cast<int64_t>(v)) {}
  EncodableValue(double v) : _v(v) {}
  EncodableValue(std::string v) : _v(std::move(v)) {}
  EncodableValue(const char* v) : _v(std::string(v)) {}
  EncodableValue(std::vector<uint8_t> v) : _v(std::move(v)) {}
  EncodableValue(std::vector<int32_t> v) : _v(std::move(v)) {}
  EncodableValue(std::vector<int64_t> v) : _v(std::move(v)) {}
  EncodableValue(std::vector<float> v) : _v(std::move(v)) {}
  EncodableValue(std::vector<double> v) : _v(std::move(v)) {}
  EncodableValue(EncodableList v);
  EncodableValue(EncodableMap v);
  EncodableValue(CustomValue v);

  bool isNull() const { return std::holds_alternative<std::monostate>(_v); }
  template <class T>
  bool is() const {
    return std::holds_alternative<T>(_v);
  }
  template <class T>
  const T* getIf() const {
    return std::get_if<T>(&_v);
  }
  // An integer of either width, or none.
  std::optional<int64_t> asInt() const;
  const EncodableVariant& variant() const { return _v; }

  // Values of different kinds order by kind; of one kind, by content.
  friend bool operator==(const EncodableValue& a, const EncodableValue& b);
  friend bool operator<(const EncodableValue& a, const EncodableValue& b);
  friend bool operator!=(const EncodableValue& a, const EncodableValue& b) { return !(a == b); }

 private:
  EncodableVariant _v;
};

class CodecError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Encodes one value. Throws CodecError for a value the codec cannot carry (a custom tag below 128).
Bytes encodeMessage(const EncodableValue& value);
// Decodes one value that fills the message exactly. Throws CodecError for a truncated or malformed message,
// an unknown type, or nesting deeper than 128 levels.
EncodableValue decodeMessage(const Bytes& message);

struct ResponseError {
  std::string code;
  std::optional<std::string> message;
  EncodableValue details;
};

struct WrapResponseArgs {
  EncodableValue result;
  std::optional<ResponseError> error;
  bool empty = false;  // success without a result
};

// The reply envelope of a call: [] when `empty`; [code, message, details] for an error; else [result].
EncodableValue wrapResponse(WrapResponseArgs args);

}  // namespace host
