#include "platform/boxstore/value.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <sstream>

namespace boxstore {

namespace detail {

std::string typeName(std::type_index type) {
  int status = 0;
  char* demangled = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
  std::string name = status == 0 && demangled ? demangled : type.name();
  std::free(demangled);
  return name;
}

void throwTypeError(const std::string& expected, const Value& found) {
  std::string actual = Value::kindName(found.kind());
  if (found.kind() == Value::Kind::object) actual = typeName(found.asObject().type);
  throw TypeError("Expected a value of kind " + expected + " but found " + actual);
}

}  // namespace detail

const char* Value::kindName(Kind k) {
  switch (k) {
    case Kind::null: return "null";
    case Kind::boolean: return "bool";
    case Kind::integer: return "integer";
    case Kind::floating: return "double";
    case Kind::text: return "text";
    case Kind::bytes: return "bytes";
    case Kind::dateTime: return "date-time";
    case Kind::list: return "list";
    case Kind::textMap: return "map with text keys";
    case Kind::valueMap: return "map";
    case Kind::object: return "object";
  }
  return "unknown";
}

bool Value::asBool() const {
  if (auto* b = std::get_if<bool>(&_v)) return *b;
  detail::throwTypeError("bool", *this);
}

int64_t Value::asInt() const {
  if (auto* i = std::get_if<int64_t>(&_v)) return *i;
  if (auto* d = std::get_if<double>(&_v)) {
    // Only doubles with an integer part that fits convert; NaN and infinities have none.
    if (std::isfinite(*d) && *d > -9223372036854775808.0 && *d < 9223372036854775808.0) {
      return static_cast<int64_t>(*d);
    }
    throw TypeError("The double " + toString() + " has no integer value");
  }
  detail::throwTypeError("integer", *this);
}

double Value::asDouble() const {
  if (auto* d = std::get_if<double>(&_v)) return *d;
  if (auto* i = std::get_if<int64_t>(&_v)) return static_cast<double>(*i);
  detail::throwTypeError("double", *this);
}

const std::string& Value::asString() const {
  if (auto* s = std::get_if<std::string>(&_v)) return *s;
  detail::throwTypeError("text", *this);
}

const Bytes& Value::asBytes() const {
  if (auto* b = std::get_if<Bytes>(&_v)) return *b;
  detail::throwTypeError("bytes", *this);
}

const rt::DateTime& Value::asDateTime() const {
  if (auto* d = std::get_if<rt::DateTime>(&_v)) return *d;
  detail::throwTypeError("date-time", *this);
}

const List& Value::asList() const {
  if (auto* l = std::get_if<List>(&_v)) return *l;
  detail::throwTypeError("list", *this);
}

List& Value::asList() {
  if (auto* l = std::get_if<List>(&_v)) return *l;
  detail::throwTypeError("list", *this);
}

const TextMap& Value::asTextMap() const {
  if (auto* m = std::get_if<TextMap>(&_v)) return *m;
  detail::throwTypeError("map with text keys", *this);
}

TextMap& Value::asTextMap() {
  if (auto* m = std::get_if<TextMap>(&_v)) return *m;
  detail::throwTypeError("map with text keys", *this);
}

const ValueMap& Value::asValueMap() const {
  if (auto* m = std::get_if<ValueMap>(&_v)) return *m;
  detail::throwTypeError("map", *this);
}

const Object& Value::asObject() const {
  if (auto* o = std::get_if<Object>(&_v)) return *o;
  detail::throwTypeError("object", *this);
}

std::string Value::toString() const {
  std::ostringstream out;
  switch (kind()) {
    case Kind::null: out << "null"; break;
    case Kind::boolean: out << (asBool() ? "true" : "false"); break;
    case Kind::integer: out << std::get<int64_t>(_v); break;
    case Kind::floating: out << std::get<double>(_v); break;
    case Kind::text: out << '"' << asString() << '"'; break;
    case Kind::bytes: out << "Bytes(" << asBytes().size() << ")"; break;
    case Kind::dateTime: {
      const auto& d = asDateTime();
      out << "DateTime(" << d.microsecondsSinceEpoch() << (d.isUtc() ? "us, utc)" : "us, local)");
      break;
    }
    case Kind::list: {
      out << '[';
      const char* sep = "";
      for (const auto& v : asList()) out << std::exchange(sep, ", ") << v.toString();
      out << ']';
      break;
    }
    case Kind::textMap: {
      out << '{';
      const char* sep = "";
      for (const auto& [k, v] : asTextMap()) out << std::exchange(sep, ", ") << '"' << k << "\": " << v.toString();
      out << '}';
      break;
    }
    case Kind::valueMap: {
      out << '{';
      const char* sep = "";
      for (const auto& [k, v] : asValueMap()) out << std::exchange(sep, ", ") << k.toString() << ": " << v.toString();
      out << '}';
      break;
    }
    case Kind::object: out << detail::typeName(asObject().type) << " object"; break;
  }
  return out.str();
}

size_t ValueHash::operator()(const Value& v) const {
  auto mix = [](size_t seed, size_t h) { return seed ^ (h + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2)); };
  size_t h = static_cast<size_t>(v.kind());
  switch (v.kind()) {
    case Value::Kind::null: break;
    case Value::Kind::boolean: h = mix(h, v.asBool()); break;
    case Value::Kind::integer: h = mix(h, std::hash<int64_t>()(v.asInt())); break;
    case Value::Kind::floating: h = mix(h, std::hash<double>()(v.asDouble())); break;
    case Value::Kind::text: h = mix(h, std::hash<std::string>()(v.asString())); break;
    case Value::Kind::bytes: {
      const auto& b = v.asBytes();
      h = mix(h, std::hash<std::string_view>()(std::string_view(reinterpret_cast<const char*>(b.data()), b.size())));
      break;
    }
    case Value::Kind::dateTime:
      h = mix(mix(h, std::hash<int64_t>()(v.asDateTime().microsecondsSinceEpoch())), v.asDateTime().isUtc());
      break;
    case Value::Kind::list:
      for (const auto& item : v.asList()) h = mix(h, (*this)(item));
      break;
    case Value::Kind::textMap:
      // Order-independent, as map equality is.
      for (const auto& [k, item] : v.asTextMap()) h += mix(std::hash<std::string>()(k), (*this)(item));
      break;
    case Value::Kind::valueMap:
      for (const auto& [k, item] : v.asValueMap()) h += mix((*this)(k), (*this)(item));
      break;
    case Value::Kind::object: h = mix(h, std::hash<const void*>()(v.asObject().ptr.get())); break;
  }
  return h;
}

}  // namespace boxstore
