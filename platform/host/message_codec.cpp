#include "platform/host/message_codec.h"

#include <algorithm>
#include <cstring>

namespace host {
namespace {

enum Type : uint8_t {
  kNull = 0,
  kTrue = 1,
  kFalse = 2,
  kInt32 = 3,
  kInt64 = 4,
  kFloat64 = 6,
  kString = 7,
  kUint8List = 8,
  kInt32List = 9,
  kInt64List = 10,
  kFloat64List = 11,
  kList = 12,
  kMap = 13,
  kFloat32List = 14,
};

constexpr int kMaxDepth = 128;

class Writer {
 public:
  Bytes out;

  void byte(uint8_t b) { out.push_back(b); }
  template <class T>
  void raw(const T& v) {
    uint8_t buf[sizeof(T)];
    std::memcpy(buf, &v, sizeof(T));  // the wire is little-endian, as this machine is
    out.insert(out.end(), buf, buf + sizeof(T));
  }
  void size(size_t n) {
    if (n < 254) {
      byte(static_cast<uint8_t>(n));
    } else if (n <= 0xffff) {
      byte(254);
      raw(static_cast<uint16_t>(n));
    } else {
      byte(255);
      raw(static_cast<uint32_t>(n));
    }
  }
  void align(size_t to) {
    while (out.size() % to) out.push_back(0);
  }
  template <class T>
  void list(uint8_t type, const std::vector<T>& v) {
    byte(type);
    size(v.size());
    if constexpr (sizeof(T) > 1) align(sizeof(T));
    for (auto& x : v) raw(x);
  }

  void value(const EncodableValue& v) {
    std::visit(
        [this](const auto& x) {
          using T = std::decay_t<decltype(x)>;
          if constexpr (std::is_same_v<T, std::monostate>) {
            byte(kNull);
          } else if constexpr (std::is_same_v<T, bool>) {
            byte(x ? kTrue : kFalse);
          } else if constexpr (std::is_same_v<T, int32_t>) {
            byte(kInt32);
            raw(x);
          } else if constexpr (std::is_same_v<T, int64_t>) {
            byte(kInt64);
            raw(x);
          } else if constexpr (std::is_same_v<T, double>) {
            byte(kFloat64);
            align(8);
            raw(x);
          } else if constexpr (std::is_same_v<T, std::string>) {
            byte(kString);
            size(x.size());
            out.insert(out.end(), x.begin(), x.end());
          } else if constexpr (std::is_same_v<T, std::vector<uint8_t>>) {
            list(kUint8List, x);
          } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
            list(kInt32List, x);
          } else if constexpr (std::is_same_v<T, std::vector<int64_t>>) {
            list(kInt64List, x);
          } else if constexpr (std::is_same_v<T, std::vector<float>>) {
            list(kFloat32List, x);
          } else if constexpr (std::is_same_v<T, std::vector<double>>) {
            list(kFloat64List, x);
          } else if constexpr (std::is_same_v<T, EncodableList>) {
            byte(kList);
            size(x.size());
            for (auto& e : x) value(e);
          } else if constexpr (std::is_same_v<T, EncodableMap>) {
            byte(kMap);
            size(x.size());
            for (auto& [k, e] : x) {
              value(k);
              value(e);
            }
          } else if constexpr (std::is_same_v<T, CustomValue>) {
            if (x.tag < 128) throw CodecError("Custom type tags start at 128, got " + std::to_string(x.tag));
            byte(x.tag);
            value(x.payload());
          }
        },
        v.variant());
  }
};

class Reader {
 public:
  explicit Reader(const Bytes& in) : _in(in) {}

  bool atEnd() const { return _pos == _in.size(); }
  size_t position() const { return _pos; }

  EncodableValue value(int depth) {
    if (depth > kMaxDepth) fail("nested too deeply");
    uint8_t type = byte();
    switch (type) {
      case kNull:
        return EncodableValue();
      case kTrue:
        return EncodableValue(true);
      case kFalse:
        return EncodableValue(false);
      case kInt32:
        return EncodableValue(raw<int32_t>());
      case kInt64:
        return EncodableValue(raw<int64_t>());
      case kFloat64:
        align(8);
        return EncodableValue(raw<double>());
      case kString: {
        size_t n = size();
        need(n);
        std::string s(reinterpret_cast<const char*>(_in.data() + _pos), n);
        _pos += n;
        return EncodableValue(std::move(s));
      }
      case kUint8List:
        return EncodableValue(list<uint8_t>());
      case kInt32List:
        return EncodableValue(list<int32_t>());
      case kInt64List:
        return EncodableValue(list<int64_t>());
      case kFloat32List:
        return EncodableValue(list<float>());
      case kFloat64List:
        return EncodableValue(list<double>());
      case kList: {
        size_t n = size();
        need(n);  // every element takes at least one byte: a lying size cannot make us allocate
        EncodableList items;
        items.reserve(n);
        for (size_t i = 0; i < n; ++i) items.push_back(value(depth + 1));
        return EncodableValue(std::move(items));
      }
      case kMap: {
        size_t n = size();
        need(n * 2);
        EncodableMap map;
        for (size_t i = 0; i < n; ++i) {
          auto key = value(depth + 1);
          map.insert_or_assign(std::move(key), value(depth + 1));
        }
        return EncodableValue(std::move(map));
      }
      default:
        if (type >= 128) return EncodableValue(CustomValue(type, value(depth + 1)));
        fail("unknown type " + std::to_string(type));
    }
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw CodecError("Message corrupted at byte " + std::to_string(_pos) + ": " + what);
  }
  void need(size_t n) const {
    if (n > _in.size() - _pos) fail("it ends early");
  }
  uint8_t byte() {
    need(1);
    return _in[_pos++];
  }
  template <class T>
  T raw() {
    need(sizeof(T));
    T v;
    std::memcpy(&v, _in.data() + _pos, sizeof(T));
    _pos += sizeof(T);
    return v;
  }
  size_t size() {
    uint8_t b = byte();
    if (b < 254) return b;
    if (b == 254) return raw<uint16_t>();
    return raw<uint32_t>();
  }
  void align(size_t to) {
    size_t mod = _pos % to;
    if (mod) {
      need(to - mod);
      _pos += to - mod;
    }
  }
  template <class T>
  std::vector<T> list() {
    size_t n = size();
    if constexpr (sizeof(T) > 1) align(sizeof(T));
    if (n > (_in.size() - _pos) / sizeof(T)) fail("it ends early");
    std::vector<T> v(n);
    if (n) std::memcpy(v.data(), _in.data() + _pos, n * sizeof(T));
    _pos += n * sizeof(T);
    return v;
  }

  const Bytes& _in;
  size_t _pos = 0;
};

}  // namespace

CustomValue::CustomValue(uint8_t t, EncodableValue v) : tag(t), value(std::make_shared<const EncodableValue>(std::move(v))) {}

const EncodableValue& CustomValue::payload() const {
  static const EncodableValue null;
  return value ? *value : null;
}

bool CustomValue::operator==(const CustomValue& other) const { return tag == other.tag && payload() == other.payload(); }

bool CustomValue::operator<(const CustomValue& other) const {
  if (tag != other.tag) return tag < other.tag;
  return payload() < other.payload();
}

EncodableValue::EncodableValue(EncodableList v) : _v(std::move(v)) {}
EncodableValue::EncodableValue(EncodableMap v) : _v(std::move(v)) {}
EncodableValue::EncodableValue(CustomValue v) : _v(std::move(v)) {}

bool operator==(const EncodableValue& a, const EncodableValue& b) {
  if (a._v.index() != b._v.index()) return false;
  return std::visit(
      [&b](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = *std::get_if<T>(&b._v);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return true;
        } else if constexpr (std::is_same_v<T, EncodableList>) {
          return std::equal(x.begin(), x.end(), y.begin(), y.end());
        } else if constexpr (std::is_same_v<T, EncodableMap>) {
          return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](const auto& p, const auto& q) {
                   return p.first == q.first && p.second == q.second;
                 });
        } else {
          return x == y;
        }
      },
      a._v);
}

bool operator<(const EncodableValue& a, const EncodableValue& b) {
  if (a._v.index() != b._v.index()) return a._v.index() < b._v.index();
  return std::visit(
      [&b](const auto& x) {
        using T = std::decay_t<decltype(x)>;
        const T& y = *std::get_if<T>(&b._v);
        if constexpr (std::is_same_v<T, std::monostate>) {
          return false;
        } else if constexpr (std::is_same_v<T, EncodableList>) {
          return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end());
        } else if constexpr (std::is_same_v<T, EncodableMap>) {
          return std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(), [](const auto& p, const auto& q) {
            if (p.first < q.first) return true;
            if (q.first < p.first) return false;
            return p.second < q.second;
          });
        } else {
          return x < y;
        }
      },
      a._v);
}

std::optional<int64_t> EncodableValue::asInt() const {
  if (auto v = getIf<int64_t>()) return *v;
  if (auto v = getIf<int32_t>()) return *v;
  return std::nullopt;
}

Bytes encodeMessage(const EncodableValue& value) {
  Writer w;
  w.value(value);
  return std::move(w.out);
}

EncodableValue decodeMessage(const Bytes& message) {
  Reader r(message);
  auto v = r.value(0);
  if (!r.atEnd()) {
    throw CodecError("Message corrupted at byte " + std::to_string(r.position()) + ": bytes after the value");
  }
  return v;
}

EncodableValue wrapResponse(WrapResponseArgs args) {
  if (args.empty) return EncodableList{};
  if (!args.error) return EncodableList{std::move(args.result)};
  return EncodableList{EncodableValue(args.error->code),
                       args.error->message ? EncodableValue(*args.error->message) : EncodableValue(),
                       std::move(args.error->details)};
}

}  // namespace host
