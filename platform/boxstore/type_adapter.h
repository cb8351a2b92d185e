// Adapters for registered types: a fixed type id (0 to 223) and the code that writes and reads a value's body.
// The store frames every value of a registered type with its id; the adapter writes and reads only the body.
//
//   class CounterAdapter final : public boxstore::TypeAdapter<Counter> {
//    public:
//     CounterAdapter() : TypeAdapter(71) {}
//     std::shared_ptr<Counter> read(boxstore::BinaryReader& r) const override {
//       auto f = r.readFields();
//       return std::make_shared<Counter>(f.get<int64_t>(0), f.get<std::optional<int64_t>>(1).value_or(0));
//     }
//     void write(boxstore::BinaryWriter& w, const Counter& c) const override {
//       w.writeFieldCount(2);
//       w.writeField(0, c.target);
//       w.writeField(1, c.current);
//     }
//   };
#pragma once

#include <array>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>

namespace boxstore {

class BinaryReader;
class BinaryWriter;

class AnyTypeAdapter {
 public:
  virtual ~AnyTypeAdapter() = default;
  int typeId() const { return _typeId; }
  // The C++ type the adapter reads and writes.
  virtual std::type_index type() const = 0;
  virtual std::shared_ptr<void> readAny(BinaryReader& reader) const = 0;
  virtual void writeAny(BinaryWriter& writer, const void* value) const = 0;

 protected:
  explicit AnyTypeAdapter(int typeId);

 private:
  int _typeId;
};

// The base of a record's or an enumeration's adapter. Records are held by std::shared_ptr, so read gives one.
template <class T>
class TypeAdapter : public AnyTypeAdapter {
 public:
  explicit TypeAdapter(int typeId) : AnyTypeAdapter(typeId) {}
  virtual std::shared_ptr<T> read(BinaryReader& reader) const = 0;
  virtual void write(BinaryWriter& writer, const T& value) const = 0;

  std::type_index type() const final { return typeid(T); }
  std::shared_ptr<void> readAny(BinaryReader& reader) const final { return read(reader); }
  void writeAny(BinaryWriter& writer, const void* value) const final { write(writer, *static_cast<const T*>(value)); }
};

// Adapters by type id and by C++ type. Filled at start-up, before boxes open; read-only afterwards.
class TypeRegistry {
 public:
  static constexpr int maxTypeId = 223;

  // Throws BoxStoreError for an id outside 0..223, an id taken by another adapter, or a C++ type already
  // registered under another id. Registering the same adapter class for the same id again does nothing.
  void add(std::shared_ptr<const AnyTypeAdapter> adapter);
  const AnyTypeAdapter* find(int typeId) const;
  const AnyTypeAdapter* find(std::type_index type) const;
  bool isRegistered(int typeId) const { return find(typeId) != nullptr; }
  template <class T>
  bool isRegistered() const {
    return find(typeid(T)) != nullptr;
  }

 private:
  std::array<std::shared_ptr<const AnyTypeAdapter>, maxTypeId + 1> _byId;
  std::unordered_map<std::type_index, const AnyTypeAdapter*> _byType;
};

}  // namespace boxstore
