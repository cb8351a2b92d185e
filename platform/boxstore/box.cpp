#include "platform/boxstore/box.h"

#include <algorithm>

#include "platform/boxstore/binary_io.h"
#include "platform/boxstore/box_store.h"

namespace boxstore {

BoxBase::BoxBase(std::string name, std::filesystem::path path, std::shared_ptr<const TypeRegistry> registry,
                 std::weak_ptr<detail::StoreState> store, CompactionRule compactWhen)
    : _name(std::move(name)),
      _path(std::move(path)),
      _registry(std::move(registry)),
      _store(std::move(store)),
      _compactWhen(std::move(compactWhen)) {}

BoxBase::~BoxBase() = default;

bool BoxBase::isEncrypted() const { return _file && _file->isEncrypted(); }

uint64_t BoxBase::fileSize() const {
  ensureOpen();
  return _file->size();
}

void BoxBase::ensureOpen() const {
  if (!_file) throw BoxNotFoundError(_name);
}

Value BoxBase::decodeValue(std::span<const uint8_t> bytes) const {
  BinaryReader reader(*_registry, bytes);
  Value v = reader.readValue();
  if (reader.remaining() != 0) {
    throw CorruptDataError(std::to_string(reader.remaining()) + " bytes left over after a value in box \"" + _name +
                           "\"");
  }
  return v;
}

void BoxBase::encodeValue(const Value& value, std::vector<uint8_t>& out) const {
  BinaryWriter writer(*_registry, out);
  writer.writeValue(value);
}

void BoxBase::openFile(std::shared_ptr<const AesCipher> cipher) {
  auto lockPath = _path.parent_path() / (_name + ".lock");
  try {
    _file = detail::BoxFile::open(_name, _path, lockPath, std::move(cipher), _report,
                                  [this](const detail::ParsedRecord& r, detail::RecordRef ref) {
                                    if (r.op == detail::RecordOp::put) {
                                      if (applyPut(r.key, nullptr, r.value, ref)) ++_dead;
                                    } else {
                                      _dead += applyRemove(r.key) ? 2 : 1;
                                    }
                                  });
  } catch (...) {
    dropAll();
    _dead = 0;
    throw;
  }
  maybeCompact();
}

void BoxBase::writeFrame(detail::FrameBuilder& frame, std::vector<std::pair<BoxKey, Value>>* puts,
                         const std::vector<BoxKey>* removes) {
  auto refs = _file->append(frame);
  // The file has the entries now; the map follows. Nothing below can fail but allocation.
  if (puts) {
    for (size_t i = 0; i < puts->size(); ++i) {
      auto& [key, value] = (*puts)[i];
      if (applyPut(key, &value, {}, refs[i])) ++_dead;
    }
  }
  if (removes) {
    for (const auto& key : *removes) {
      if (applyRemove(key)) _dead += 2;
    }
  }
  maybeCompact();
}

void BoxBase::put(const BoxKey& key, Value value) {
  ensureOpen();
  detail::FrameBuilder frame(_file->cipher());
  frame.add(detail::RecordOp::put, key, [&](std::vector<uint8_t>& out) { encodeValue(value, out); });
  auto refs = _file->append(frame);
  if (applyPut(key, &value, {}, refs[0])) ++_dead;
  maybeCompact();
}

void BoxBase::putAll(std::vector<std::pair<BoxKey, Value>> entries) {
  ensureOpen();
  if (entries.empty()) return;
  detail::FrameBuilder frame(_file->cipher());
  for (const auto& entry : entries) {
    frame.add(detail::RecordOp::put, entry.first, [&](std::vector<uint8_t>& out) { encodeValue(entry.second, out); });
  }
  writeFrame(frame, &entries, nullptr);
}

void BoxBase::deleteKey(const BoxKey& key) {
  ensureOpen();
  if (!containsKey(key)) return;
  std::vector<BoxKey> keys{key};
  detail::FrameBuilder frame(_file->cipher());
  frame.add(detail::RecordOp::remove, key, nullptr);
  writeFrame(frame, nullptr, &keys);
}

void BoxBase::deleteAll(const std::vector<BoxKey>& keys) {
  ensureOpen();
  std::vector<BoxKey> present;
  for (const auto& key : keys) {
    if (containsKey(key)) present.push_back(key);
  }
  std::sort(present.begin(), present.end());
  present.erase(std::unique(present.begin(), present.end()), present.end());
  if (present.empty()) return;
  detail::FrameBuilder frame(_file->cipher());
  for (const auto& key : present) frame.add(detail::RecordOp::remove, key, nullptr);
  writeFrame(frame, nullptr, &present);
}

size_t BoxBase::clear() {
  ensureOpen();
  size_t n = length();
  _file->compact({});
  dropAll();
  _dead = 0;
  return n;
}

void BoxBase::flush() {
  ensureOpen();
  _file->sync();
}

void BoxBase::compact() {
  ensureOpen();
  if (_dead == 0) return;
  moveRefs(_file->compact(liveRefs()));
  _dead = 0;
}

void BoxBase::maybeCompact() {
  if (!_compactWhen || !_compactWhen(length(), _dead)) return;
  // After a failed attempt, wait for the dead entries to double before trying again, rather than on every write.
  if (_deadAtFailedCompaction > 0 && _dead < 2 * _deadAtFailedCompaction) return;
  try {
    compact();
    _lastCompactionError.clear();
    _deadAtFailedCompaction = 0;
  } catch (const std::exception& e) {
    _lastCompactionError = e.what();
    _deadAtFailedCompaction = std::max<size_t>(_dead, 1);
  }
}

void BoxBase::releaseFile() {
  _file.reset();
  dropAll();
  _dead = 0;
}

void BoxBase::close() {
  if (!_file) return;
  auto keepAlive = weak_from_this().lock();  // the store may hold the last reference
  releaseFile();
  if (auto store = _store.lock()) store->forget(this);
}

// ---- Box

std::vector<BoxKey> Box::keys() const {
  ensureOpen();
  std::vector<BoxKey> out;
  out.reserve(_entries.size());
  for (const auto& [key, slot] : _entries) out.push_back(key);
  return out;
}

size_t Box::length() const {
  ensureOpen();
  return _entries.size();
}

bool Box::containsKey(const BoxKey& key) const {
  ensureOpen();
  return _entries.count(key) != 0;
}

const Value* Box::find(const BoxKey& key) const {
  ensureOpen();
  auto it = _entries.find(key);
  return it == _entries.end() ? nullptr : &it->second.value;
}

Value Box::get(const BoxKey& key, const Value& defaultValue) const {
  const Value* v = find(key);
  return v ? *v : defaultValue;
}

std::vector<Value> Box::values() const {
  ensureOpen();
  std::vector<Value> out;
  out.reserve(_entries.size());
  for (const auto& [key, slot] : _entries) out.push_back(slot.value);
  return out;
}

std::map<BoxKey, Value> Box::toMap() const {
  ensureOpen();
  std::map<BoxKey, Value> out;
  for (const auto& [key, slot] : _entries) out.emplace_hint(out.end(), key, slot.value);
  return out;
}

namespace {
// Keys written in ascending order (counters, dates, a batch from a sorted map) go in at the end without a search.
template <class Map>
std::pair<typename Map::iterator, bool> findOrInsert(Map& map, const BoxKey& key) {
  if (map.empty() || map.rbegin()->first < key) {
    return {map.emplace_hint(map.end(), key, typename Map::mapped_type{}), true};
  }
  return map.try_emplace(key);
}
}  // namespace

bool Box::applyPut(const BoxKey& key, Value* value, std::span<const uint8_t> encoded, detail::RecordRef ref) {
  Slot slot{ref, value ? std::move(*value) : decodeValue(encoded)};
  if (_entries.empty() || _entries.rbegin()->first < key) {
    _entries.emplace_hint(_entries.end(), key, std::move(slot));
    return false;
  }
  auto [it, inserted] = _entries.try_emplace(key, std::move(slot));
  if (!inserted) it->second = std::move(slot);
  return !inserted;
}

bool Box::applyRemove(const BoxKey& key) { return _entries.erase(key) != 0; }

std::vector<detail::RecordRef> Box::liveRefs() const {
  std::vector<detail::RecordRef> refs;
  refs.reserve(_entries.size());
  for (const auto& [key, slot] : _entries) refs.push_back(slot.ref);
  return refs;
}

void Box::moveRefs(const std::vector<detail::RecordRef>& refs) {
  size_t i = 0;
  for (auto& [key, slot] : _entries) slot.ref = refs[i++];
}

// ---- LazyBox

std::vector<BoxKey> LazyBox::keys() const {
  ensureOpen();
  std::vector<BoxKey> out;
  out.reserve(_entries.size());
  for (const auto& [key, ref] : _entries) out.push_back(key);
  return out;
}

size_t LazyBox::length() const {
  ensureOpen();
  return _entries.size();
}

bool LazyBox::containsKey(const BoxKey& key) const {
  ensureOpen();
  return _entries.count(key) != 0;
}

Value LazyBox::read(const BoxKey& key, const Value& defaultValue) const {
  ensureOpen();
  auto it = _entries.find(key);
  if (it == _entries.end()) return defaultValue;
  auto plain = file().readRecord(it->second);
  auto record = detail::parseRecord(plain);
  if (record.op != detail::RecordOp::put || !(record.key == key)) {
    throw CorruptDataError("The file of box \"" + name() + "\" changed under it");
  }
  return decodeValue(record.value);
}

rt::Future<Value> LazyBox::get(const BoxKey& key, Value defaultValue) const {
  try {
    return rt::Future<Value>::value(read(key, defaultValue));
  } catch (...) {
    return rt::Future<Value>::error(std::current_exception());
  }
}

rt::Future<std::map<BoxKey, Value>> LazyBox::toMap() const {
  try {
    ensureOpen();
    std::map<BoxKey, Value> out;
    for (const auto& [key, ref] : _entries) out.emplace_hint(out.end(), key, read(key, Value()));
    return rt::Future<std::map<BoxKey, Value>>::value(std::move(out));
  } catch (...) {
    return rt::Future<std::map<BoxKey, Value>>::error(std::current_exception());
  }
}

bool LazyBox::applyPut(const BoxKey& key, Value*, std::span<const uint8_t>, detail::RecordRef ref) {
  auto [it, inserted] = findOrInsert(_entries, key);
  it->second = ref;
  return !inserted;
}

bool LazyBox::applyRemove(const BoxKey& key) { return _entries.erase(key) != 0; }

std::vector<detail::RecordRef> LazyBox::liveRefs() const {
  std::vector<detail::RecordRef> refs;
  refs.reserve(_entries.size());
  for (const auto& [key, ref] : _entries) refs.push_back(ref);
  return refs;
}

void LazyBox::moveRefs(const std::vector<detail::RecordRef>& refs) {
  size_t i = 0;
  for (auto& [key, ref] : _entries) ref = refs[i++];
}

}  // namespace boxstore
