#include "platform/ui/foundation/key.h"

#include <sstream>

namespace ui {

Key Key::value(std::string v) {
  Key k;
  k._kind = Kind::string;
  k._string = std::move(v);
  return k;
}

Key Key::value(int64_t v) {
  Key k;
  k._kind = Kind::integer;
  k._integer = v;
  return k;
}

Key Key::object(std::shared_ptr<const void> identity) {
  Key k;
  k._kind = Kind::object;
  k._object = std::move(identity);
  return k;
}

Key Key::unique() { return object(std::make_shared<int>(0)); }

Key Key::global(std::shared_ptr<GlobalKeyData> data) {
  Key k;
  k._kind = Kind::global;
  k._global = std::move(data);
  return k;
}

bool Key::operator==(const Key& o) const {
  if (_kind != o._kind) return false;
  switch (_kind) {
    case Kind::none: return true;
    case Kind::string: return _string == o._string;
    case Kind::integer: return _integer == o._integer;
    case Kind::object: return _object == o._object;
    case Kind::global: return _global == o._global;
  }
  return false;
}

size_t Key::hash() const {
  switch (_kind) {
    case Kind::none: return 0;
    case Kind::string: return std::hash<std::string>()(_string) ^ 0x51;
    case Kind::integer: return std::hash<int64_t>()(_integer) ^ 0x73;
    case Kind::object: return std::hash<const void*>()(_object.get());
    case Kind::global: return std::hash<const void*>()(_global.get());
  }
  return 0;
}

std::string Key::toString() const {
  std::ostringstream s;
  switch (_kind) {
    case Kind::none: return "null";
    case Kind::string: s << "[<'" << _string << "'>]"; break;
    case Kind::integer: s << "[<" << _integer << ">]"; break;
    case Kind::object: s << "[#" << _object.get() << "]"; break;
    case Kind::global: s << "[GlobalKey " << (_global->debugLabel.empty() ? "" : _global->debugLabel + " ") << _global.get() << "]"; break;
  }
  return s.str();
}

}  // namespace ui
