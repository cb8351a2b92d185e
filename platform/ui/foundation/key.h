// Keys tell the element tree which old child a new widget updates: value keys compare by value, object and
// unique keys by identity, and global keys are unique in the whole tree (a global-keyed subtree keeps its
// state when it moves to another parent).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class Element;

// What a global key shares between its copies: the element it is mounted on, if any.
struct GlobalKeyData {
  Element* element = nullptr;
  std::string debugLabel;
};

class Key {
 public:
  // The absent key.
  Key() = default;
  static Key value(std::string v);
  static Key value(int64_t v);
  // Equal only to keys made from the same object.
  static Key object(std::shared_ptr<const void> identity);
  // Equal only to its own copies.
  static Key unique();
  static Key global(std::shared_ptr<GlobalKeyData> data);

  bool isNull() const { return _kind == Kind::none; }
  explicit operator bool() const { return !isNull(); }
  bool isGlobal() const { return _kind == Kind::global; }
  // Made from a string or a number (named by the app, unlike the object and global keys the toolkit makes).
  bool isValue() const { return _kind == Kind::string || _kind == Kind::integer; }
  GlobalKeyData* globalData() const { return isGlobal() ? static_cast<GlobalKeyData*>(_global.get()) : nullptr; }

  bool operator==(const Key& o) const;
  size_t hash() const;
  std::string toString() const;

 private:
  enum class Kind { none, string, integer, object, global };
  Kind _kind = Kind::none;
  std::string _string;
  int64_t _integer = 0;
  std::shared_ptr<const void> _object;
  std::shared_ptr<GlobalKeyData> _global;
};

// `.key = ValueKey("row-1")`
inline Key ValueKey(std::string v) { return Key::value(std::move(v)); }
inline Key ValueKey(const char* v) { return Key::value(std::string(v)); }
inline Key ValueKey(int64_t v) { return Key::value(v); }
inline Key ValueKey(int v) { return Key::value(int64_t(v)); }
inline Key ObjectKey(std::shared_ptr<const void> identity) { return Key::object(std::move(identity)); }
inline Key UniqueKey() { return Key::unique(); }

struct KeyHash {
  size_t operator()(const Key& k) const { return k.hash(); }
};

}  // namespace ui
