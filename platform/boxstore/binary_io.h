// The typed value encoding: every value is a tag byte and its body. Tags 0 to 11 are the built-in kinds; tag
// 32 + id frames a value of the registered type with that id, whose body its adapter writes. A record body is one
// byte with its field count, then for each field one byte with its number and the field's tagged value.
//
// Layout of the built-in kinds (integers in the bodies are LEB128 varints; signed ones zigzag-coded):
//   0 null | 1 false | 2 true | 3 int | 4 double (8 bytes, little-endian) | 5 text (byte length, UTF-8)
//   6 bytes (length, bytes) | 7 local date-time, 8 UTC date-time (microseconds since the epoch)
//   9 list (count, values) | 10 map with text keys (count, then key as length + UTF-8, value)
//   11 map with other keys (count, then key value, value)
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/boxstore/errors.h"
#include "platform/boxstore/type_adapter.h"
#include "platform/boxstore/value.h"

namespace boxstore {

static_assert(std::endian::native == std::endian::little, "the encoding copies doubles as little-endian bytes");

namespace tag {
inline constexpr uint8_t null = 0, boolFalse = 1, boolTrue = 2, integer = 3, floating = 4, text = 5, bytes = 6,
                         localDateTime = 7, utcDateTime = 8, list = 9, textMap = 10, valueMap = 11;
inline constexpr uint8_t firstTypeId = 32;  // tag of type id 0
}  // namespace tag

// Deeper nesting than this is refused on write and on read, so a cyclic record or a hostile file cannot exhaust
// the stack.
inline constexpr int maxValueDepth = 200;

class BinaryWriter {
 public:
  BinaryWriter(const TypeRegistry& registry, std::vector<uint8_t>& out) : _registry(registry), _out(out) {}

  const TypeRegistry& registry() const { return _registry; }

  // Untagged building blocks, for adapters with layouts of their own (enumerations write one code byte).
  void writeByte(uint8_t b) { _out.push_back(b); }
  void writeVarUint(uint64_t v);
  void writeVarInt(int64_t v) { writeVarUint((static_cast<uint64_t>(v) << 1) ^ static_cast<uint64_t>(v >> 63)); }
  void writeRaw(const void* data, size_t n);

  // Tagged values.
  void writeNull() { writeByte(tag::null); }
  void writeBool(bool v) { writeByte(v ? tag::boolTrue : tag::boolFalse); }
  void writeInt(int64_t v) {
    writeByte(tag::integer);
    writeVarInt(v);
  }
  void writeDouble(double v);
  void writeString(std::string_view v);
  void writeBytes(std::span<const uint8_t> v);
  void writeDateTime(const rt::DateTime& v);
  void writeValue(const Value& v);
  // Any type that Value::as<T> reads back: scalars, text, DateTime, optional (nullopt is null), vectors, maps,
  // Value, shared_ptr of a registered record (null is null), registered enumerations and records by value.
  template <class T>
  void write(const T& v);

  // A record body: the field count, then each field. The count must match the fields written; a mismatch throws.
  void writeFieldCount(int count);
  template <class T>
  void writeField(int index, const T& v) {
    writeFieldIndex(index);
    write(v);
  }

 private:
  struct DepthGuard {
    explicit DepthGuard(BinaryWriter& w);
    ~DepthGuard() { --_w._depth; }
    BinaryWriter& _w;
  };
  void writeFieldIndex(int index);
  void writeObject(std::type_index type, const void* value);
  void writeListHeader(size_t count) {
    writeByte(tag::list);
    writeVarUint(count);
  }
  void writeTextKey(std::string_view key) {
    writeVarUint(key.size());
    writeRaw(key.data(), key.size());
  }

  const TypeRegistry& _registry;
  std::vector<uint8_t>& _out;
  int _depth = 0;
  // Per object being written: fields announced (-1 before writeFieldCount) and fields written so far.
  struct FieldFrame {
    int announced = -1;
    int written = 0;
  };
  std::vector<FieldFrame> _frames;
};

// The fields of a record body by number. A missing field reads as null, so an optional gives nullopt and a
// required one throws TypeError; numbers the reader does not ask for are simply never looked at.
class Fields {
 public:
  Fields() = default;
  Fields(Fields&& o) noexcept;
  Fields(const Fields&) = delete;
  Fields& operator=(const Fields&) = delete;
  ~Fields();

  const Value& operator[](int index) const {
    static const Value null;
    if (index < 0 || index > 255 || _position[static_cast<size_t>(index)] == 0) return null;
    return at(_position[static_cast<size_t>(index)] - 1u);
  }
  bool has(int index) const { return index >= 0 && index <= 255 && _position[static_cast<size_t>(index)] != 0; }
  template <class T>
  T get(int index) const {
    return (*this)[index].as<T>();
  }

 private:
  friend class BinaryReader;
  // Most records are small: their values are built in place here (only the ones read), larger ones spill into
  // _more. Reading records is the hot path of opening a box.
  static constexpr size_t inlineCount = 8;
  Value* inlineValues() { return std::launder(reinterpret_cast<Value*>(_inline)); }
  const Value* inlineValues() const { return std::launder(reinterpret_cast<const Value*>(_inline)); }
  const Value& at(size_t i) const { return i < inlineCount ? inlineValues()[i] : _more[i - inlineCount]; }
  Value& at(size_t i) { return i < inlineCount ? inlineValues()[i] : _more[i - inlineCount]; }

  size_t _count = 0;
  alignas(Value) unsigned char _inline[inlineCount * sizeof(Value)];
  std::vector<Value> _more;
  std::array<uint16_t, 256> _position{};  // field number -> 1 + place in read order, 0 when absent
};

class BinaryReader {
 public:
  BinaryReader(const TypeRegistry& registry, std::span<const uint8_t> bytes) : _registry(registry), _bytes(bytes) {}

  const TypeRegistry& registry() const { return _registry; }
  size_t position() const { return _pos; }
  size_t remaining() const { return _bytes.size() - _pos; }

  // Each throws RangeError ("Not enough bytes available.") when the bytes end first.
  uint8_t readByte() {
    need(1);
    return _bytes[_pos++];
  }
  uint64_t readVarUint();
  int64_t readVarInt() {
    uint64_t u = readVarUint();
    return static_cast<int64_t>(u >> 1) ^ -static_cast<int64_t>(u & 1);
  }
  std::span<const uint8_t> readRaw(size_t n) {
    need(n);
    auto s = _bytes.subspan(_pos, n);
    _pos += n;
    return s;
  }

  // One tagged value; objects of registered types are read by their adapters.
  Value readValue();
  template <class T>
  T read() {
    return readValue().as<T>();
  }
  // A record body: the field count, then (number, value) pairs.
  Fields readFields();

 private:
  void need(size_t n) const {
    if (n > remaining()) throw RangeError();
  }
  Value readValueAtDepth();

  const TypeRegistry& _registry;
  std::span<const uint8_t> _bytes;
  size_t _pos = 0;
  int _depth = 0;
};

// The adapter of an enumeration stored as one code byte (its position in the declaration). An unknown code
// reads as the member with code 0, so old apps can read files that newer members were written to.
template <class E>
  requires std::is_enum_v<E>
class EnumAdapter final : public TypeAdapter<E> {
 public:
  EnumAdapter(int typeId, int memberCount) : TypeAdapter<E>(typeId), _memberCount(memberCount) {}
  std::shared_ptr<E> read(BinaryReader& reader) const override {
    int code = reader.readByte();
    return std::make_shared<E>(static_cast<E>(code < _memberCount ? code : 0));
  }
  void write(BinaryWriter& writer, const E& value) const override {
    writer.writeByte(static_cast<uint8_t>(static_cast<std::underlying_type_t<E>>(value)));
  }

 private:
  int _memberCount;
};

template <class T>
void BinaryWriter::write(const T& v) {
  using U = std::remove_cv_t<T>;
  if constexpr (std::is_same_v<U, Value>) {
    writeValue(v);
  } else if constexpr (std::is_same_v<U, std::nullptr_t>) {
    writeNull();
  } else if constexpr (std::is_same_v<U, bool>) {
    writeBool(v);
  } else if constexpr (std::is_integral_v<U>) {
    if constexpr (std::is_unsigned_v<U> && sizeof(U) >= sizeof(int64_t)) {
      if (v > static_cast<uint64_t>(INT64_MAX)) throw TypeError("integer out of the 64-bit signed range");
    }
    writeInt(static_cast<int64_t>(v));
  } else if constexpr (std::is_floating_point_v<U>) {
    writeDouble(static_cast<double>(v));
  } else if constexpr (std::is_same_v<U, Bytes>) {
    writeBytes(v);
  } else if constexpr (std::is_convertible_v<const U&, std::string_view>) {
    writeString(std::string_view(v));
  } else if constexpr (std::is_same_v<U, rt::DateTime>) {
    writeDateTime(v);
  } else if constexpr (std::is_same_v<U, Object>) {
    if (!v.ptr) {
      writeNull();
    } else {
      writeObject(v.type, v.ptr.get());
    }
  } else if constexpr (detail::IsOptional<U>::value) {
    if (v) {
      write(*v);
    } else {
      writeNull();
    }
  } else if constexpr (detail::IsVector<U>::value) {
    DepthGuard guard(*this);
    writeListHeader(v.size());
    for (const auto& item : v) write(item);
  } else if constexpr (detail::IsStdMap<U>::value || detail::IsOrderedMap<U>::value) {
    DepthGuard guard(*this);
    if constexpr (std::is_same_v<std::remove_cv_t<typename U::value_type::first_type>, std::string>) {
      writeByte(tag::textMap);
      writeVarUint(v.size());
      for (const auto& [k, item] : v) {
        writeTextKey(k);
        write(item);
      }
    } else {
      writeByte(tag::valueMap);
      writeVarUint(v.size());
      for (const auto& [k, item] : v) {
        write(k);
        write(item);
      }
    }
  } else if constexpr (detail::IsSharedPtr<U>::value) {
    if (!v) {
      writeNull();
    } else {
      writeObject(typeid(std::remove_cv_t<typename U::element_type>), v.get());
    }
  } else if constexpr (detail::isRegisteredKind<U>) {
    writeObject(typeid(U), &v);
  } else {
    static_assert(sizeof(U) == 0, "BinaryWriter::write: T has no stored form");
  }
}

}  // namespace boxstore
