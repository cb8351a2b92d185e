#include "platform/boxstore/binary_io.h"

#include <algorithm>

namespace boxstore {

AnyTypeAdapter::AnyTypeAdapter(int typeId) : _typeId(typeId) {}

void TypeRegistry::add(std::shared_ptr<const AnyTypeAdapter> adapter) {
  if (!adapter) throw BoxStoreError("Cannot register a null adapter");
  int id = adapter->typeId();
  if (id < 0 || id > maxTypeId) {
    throw BoxStoreError("Type id " + std::to_string(id) + " is outside 0.." + std::to_string(maxTypeId));
  }
  const auto& existing = _byId[static_cast<size_t>(id)];
  if (existing) {
    const AnyTypeAdapter& before = *existing;
    const AnyTypeAdapter& now = *adapter;
    if (typeid(before) == typeid(now) && before.type() == now.type()) return;
    throw BoxStoreError("Type id " + std::to_string(id) + " is taken by another adapter");
  }
  auto it = _byType.find(adapter->type());
  if (it != _byType.end()) {
    throw BoxStoreError("Type " + detail::typeName(adapter->type()) + " is already registered under type id " +
                        std::to_string(it->second->typeId()));
  }
  _byType.emplace(adapter->type(), adapter.get());
  _byId[static_cast<size_t>(id)] = std::move(adapter);
}

const AnyTypeAdapter* TypeRegistry::find(int typeId) const {
  if (typeId < 0 || typeId > maxTypeId) return nullptr;
  return _byId[static_cast<size_t>(typeId)].get();
}

const AnyTypeAdapter* TypeRegistry::find(std::type_index type) const {
  auto it = _byType.find(type);
  return it == _byType.end() ? nullptr : it->second;
}

// ---- writer

BinaryWriter::DepthGuard::DepthGuard(BinaryWriter& w) : _w(w) {
  if (++_w._depth > maxValueDepth) {
    --_w._depth;
    throw BoxStoreError("Cannot write a value nested deeper than " + std::to_string(maxValueDepth) +
                        " levels (is a record holding itself?)");
  }
}

void BinaryWriter::writeVarUint(uint64_t v) {
  while (v >= 0x80) {
    _out.push_back(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  _out.push_back(static_cast<uint8_t>(v));
}

void BinaryWriter::writeRaw(const void* data, size_t n) {
  auto p = static_cast<const uint8_t*>(data);
  _out.insert(_out.end(), p, p + n);
}

void BinaryWriter::writeDouble(double v) {
  writeByte(tag::floating);
  writeRaw(&v, sizeof v);
}

void BinaryWriter::writeString(std::string_view v) {
  writeByte(tag::text);
  writeVarUint(v.size());
  writeRaw(v.data(), v.size());
}

void BinaryWriter::writeBytes(std::span<const uint8_t> v) {
  writeByte(tag::bytes);
  writeVarUint(v.size());
  writeRaw(v.data(), v.size());
}

void BinaryWriter::writeDateTime(const rt::DateTime& v) {
  writeByte(v.isUtc() ? tag::utcDateTime : tag::localDateTime);
  writeVarInt(v.microsecondsSinceEpoch());
}

void BinaryWriter::writeValue(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::null: writeNull(); return;
    case Value::Kind::boolean: writeBool(v.asBool()); return;
    case Value::Kind::integer: writeInt(v.asInt()); return;
    case Value::Kind::floating: writeDouble(v.asDouble()); return;
    case Value::Kind::text: writeString(v.asString()); return;
    case Value::Kind::bytes: writeBytes(v.asBytes()); return;
    case Value::Kind::dateTime: writeDateTime(v.asDateTime()); return;
    case Value::Kind::list: write(v.asList()); return;
    case Value::Kind::textMap: write(v.asTextMap()); return;
    case Value::Kind::valueMap: write(v.asValueMap()); return;
    case Value::Kind::object: write(v.asObject()); return;
  }
}

void BinaryWriter::writeObject(std::type_index type, const void* value) {
  const AnyTypeAdapter* adapter = _registry.find(type);
  if (!adapter) {
    throw UnknownTypeError("Cannot store a " + detail::typeName(type) + ": no adapter is registered for this type");
  }
  DepthGuard guard(*this);
  writeByte(static_cast<uint8_t>(tag::firstTypeId + adapter->typeId()));
  _frames.push_back({});
  adapter->writeAny(*this, value);
  FieldFrame frame = _frames.back();
  _frames.pop_back();
  if (frame.announced >= 0 && frame.announced != frame.written) {
    throw BoxStoreError("The adapter of " + detail::typeName(type) + " announced " + std::to_string(frame.announced) +
                        " fields but wrote " + std::to_string(frame.written));
  }
}

void BinaryWriter::writeFieldCount(int count) {
  if (count < 0 || count > 255) throw BoxStoreError("A record has 0 to 255 fields, not " + std::to_string(count));
  if (!_frames.empty()) _frames.back().announced = count;
  writeByte(static_cast<uint8_t>(count));
}

void BinaryWriter::writeFieldIndex(int index) {
  if (index < 0 || index > 255) throw BoxStoreError("Field numbers are 0 to 255, not " + std::to_string(index));
  if (!_frames.empty()) ++_frames.back().written;
  writeByte(static_cast<uint8_t>(index));
}

// ---- reader

uint64_t BinaryReader::readVarUint() {
  uint64_t result = 0;
  for (int shift = 0; shift < 64; shift += 7) {
    uint8_t b = readByte();
    if (shift == 63 && b > 1) throw CorruptDataError("An integer does not fit in 64 bits");
    result |= static_cast<uint64_t>(b & 0x7f) << shift;
    if (!(b & 0x80)) return result;
  }
  throw CorruptDataError("An integer does not fit in 64 bits");
}

Value BinaryReader::readValue() {
  if (++_depth > maxValueDepth) {
    --_depth;
    throw CorruptDataError("A value is nested deeper than " + std::to_string(maxValueDepth) + " levels");
  }
  struct Leave {
    int& depth;
    ~Leave() { --depth; }
  } leave{_depth};
  return readValueAtDepth();
}

Value BinaryReader::readValueAtDepth() {
  uint8_t t = readByte();
  switch (t) {
    case tag::null: return Value();
    case tag::boolFalse: return Value(false);
    case tag::boolTrue: return Value(true);
    case tag::integer: return Value(readVarInt());
    case tag::floating: {
      double d;
      std::memcpy(&d, readRaw(sizeof d).data(), sizeof d);
      return Value(d);
    }
    case tag::text: {
      auto s = readRaw(readVarUint());
      return Value(std::string(reinterpret_cast<const char*>(s.data()), s.size()));
    }
    case tag::bytes: {
      auto s = readRaw(readVarUint());
      return Value(Bytes(s.begin(), s.end()));
    }
    case tag::localDateTime:
    case tag::utcDateTime: {
      int64_t us = readVarInt();
      try {
        return Value(rt::DateTime::fromMicrosecondsSinceEpoch(us, t == tag::utcDateTime));
      } catch (const std::out_of_range&) {
        throw CorruptDataError("A date-time is out of range");
      }
    }
    case tag::list: {
      uint64_t count = readVarUint();
      need(count);  // every item takes at least one byte
      List list;
      list.reserve(count);
      for (uint64_t i = 0; i < count; ++i) list.push_back(readValue());
      return Value(std::move(list));
    }
    case tag::textMap: {
      uint64_t count = readVarUint();
      need(count);
      TextMap map;
      map.reserve(count);
      for (uint64_t i = 0; i < count; ++i) {
        auto k = readRaw(readVarUint());
        std::string key(reinterpret_cast<const char*>(k.data()), k.size());
        map.set(std::move(key), readValue());
      }
      return Value(std::move(map));
    }
    case tag::valueMap: {
      uint64_t count = readVarUint();
      need(count);
      ValueMap map;
      map.reserve(count);
      for (uint64_t i = 0; i < count; ++i) {
        Value key = readValue();
        map.set(std::move(key), readValue());
      }
      return Value(std::move(map));
    }
    default: break;
  }
  if (t < tag::firstTypeId) throw CorruptDataError("Unknown value tag " + std::to_string(t));
  int typeId = t - tag::firstTypeId;
  const AnyTypeAdapter* adapter = _registry.find(typeId);
  if (!adapter) {
    throw UnknownTypeError("Cannot read a value of type id " + std::to_string(typeId) +
                           ": no adapter is registered for it");
  }
  std::shared_ptr<void> object = adapter->readAny(*this);
  if (!object) return Value();
  return Value(Object{adapter->type(), std::move(object)});
}

Fields::Fields(Fields&& o) noexcept : _count(o._count), _more(std::move(o._more)), _position(o._position) {
  for (size_t i = 0; i < std::min(_count, inlineCount); ++i) {
    new (&inlineValues()[i]) Value(std::move(o.inlineValues()[i]));
  }
}

Fields::~Fields() {
  for (size_t i = 0; i < std::min(_count, inlineCount); ++i) inlineValues()[i].~Value();
}

Fields BinaryReader::readFields() {
  Fields fields;
  int count = readByte();
  if (static_cast<size_t>(count) > Fields::inlineCount) fields._more.reserve(count - Fields::inlineCount);
  for (int i = 0; i < count; ++i) {
    size_t index = readByte();
    if (uint16_t at = fields._position[index]) {
      fields.at(at - 1u) = readValue();  // a number written twice: the later value wins
      continue;
    }
    if (fields._count < Fields::inlineCount) {
      new (&fields.inlineValues()[fields._count]) Value(readValue());
    } else {
      fields._more.push_back(readValue());
    }
    fields._position[index] = static_cast<uint16_t>(++fields._count);
  }
  return fields;
}

}  // namespace boxstore
