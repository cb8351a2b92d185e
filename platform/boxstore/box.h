// Boxes: named key-value collections, each backed by one append-only log file.
//
// Every operation is synchronous and belongs on the loop thread (boxes are not thread-safe). A write returns once
// its bytes were handed to the OS with one write(2): it survives a killed process; `flush` also syncs it to disk.
// A write that throws changed nothing, neither in memory nor in the file. Writes are therefore serialised per box,
// and automatic compaction runs right after a write, never during one.
//
// `Box` keeps every value in memory and reads synchronously; `LazyBox` keeps only keys and file offsets and reads
// a value from the file when asked, as a future (completed before `get` returns: a read of one entry is small).
// Using a box after it was closed throws BoxNotFoundError ("Box not found").
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/boxstore/box_file.h"
#include "platform/boxstore/box_types.h"
#include "platform/boxstore/type_adapter.h"
#include "platform/boxstore/value.h"
#include "platform/runtime/future.h"

namespace boxstore {

namespace detail {
struct StoreState;
}

class BoxBase : public std::enable_shared_from_this<BoxBase> {
 public:
  virtual ~BoxBase();
  BoxBase(const BoxBase&) = delete;
  BoxBase& operator=(const BoxBase&) = delete;

  // The lower-case name; the data file is `<name>.hive` in the store's directory.
  const std::string& name() const { return _name; }
  const std::filesystem::path& path() const { return _path; }
  bool isOpen() const { return _file != nullptr; }
  virtual bool isLazy() const = 0;
  bool isEncrypted() const;
  // What opening found in the file (damage dropped, a copy kept aside).
  const OpenReport& openReport() const { return _report; }

  virtual std::vector<BoxKey> keys() const = 0;  // integers first, then texts
  virtual size_t length() const = 0;
  bool isEmpty() const { return length() == 0; }
  virtual bool containsKey(const BoxKey& key) const = 0;

  void put(const BoxKey& key, Value value);
  // One write for all entries: after a crash either all or none of them are there. A later duplicate key wins.
  void putAll(std::vector<std::pair<BoxKey, Value>> entries);
  // Named after the store operation `delete` (a C++ keyword). A missing key writes nothing.
  void deleteKey(const BoxKey& key);
  void deleteAll(const std::vector<BoxKey>& keys);
  // Empties the box by swapping in an empty file; returns how many entries it held.
  size_t clear();
  // Syncs the file to disk (fdatasync).
  void flush();
  // Rewrites the log without dead entries (temporary file, then rename). Nothing to do when none is dead.
  void compact();
  // Releases the file and its lock; the box leaves the store's open boxes. Closing twice does nothing.
  void close();

  // Overwritten or deleted entries still in the file, and the file's size.
  size_t deadEntries() const { return _dead; }
  uint64_t fileSize() const;
  // The error of the last automatic compaction that failed (the write before it had succeeded), or empty.
  const std::string& lastCompactionError() const { return _lastCompactionError; }

 protected:
  BoxBase(std::string name, std::filesystem::path path, std::shared_ptr<const TypeRegistry> registry,
          std::weak_ptr<detail::StoreState> store, CompactionRule compactWhen);

  void ensureOpen() const;
  // Replays the file into the map through the subclass (called by the store once).
  void openFile(std::shared_ptr<const AesCipher> cipher);
  Value decodeValue(std::span<const uint8_t> bytes) const;
  void encodeValue(const Value& value, std::vector<uint8_t>& out) const;
  const detail::BoxFile& file() const { return *_file; }

  // Map hooks of the subclass. applyPut answers whether the key was there already.
  virtual bool applyPut(const BoxKey& key, Value* value, std::span<const uint8_t> encoded, detail::RecordRef ref) = 0;
  virtual bool applyRemove(const BoxKey& key) = 0;
  virtual std::vector<detail::RecordRef> liveRefs() const = 0;  // in key order
  virtual void moveRefs(const std::vector<detail::RecordRef>& refs) = 0;
  virtual void dropAll() = 0;

 private:
  friend class BoxStore;
  void writeFrame(detail::FrameBuilder& frame, std::vector<std::pair<BoxKey, Value>>* puts,
                  const std::vector<BoxKey>* removes);
  void maybeCompact();
  void releaseFile();

  std::string _name;
  std::filesystem::path _path;
  std::shared_ptr<const TypeRegistry> _registry;
  std::weak_ptr<detail::StoreState> _store;
  CompactionRule _compactWhen;
  std::unique_ptr<detail::BoxFile> _file;
  OpenReport _report;
  size_t _dead = 0;
  size_t _deadAtFailedCompaction = 0;
  std::string _lastCompactionError;
};

class Box final : public BoxBase {
 public:
  bool isLazy() const override { return false; }
  std::vector<BoxKey> keys() const override;
  size_t length() const override;
  bool containsKey(const BoxKey& key) const override;

  // The value under `key`, or `defaultValue` when there is none.
  Value get(const BoxKey& key, const Value& defaultValue = Value()) const;
  // The stored value without a copy, or null when the key is missing. Valid until the next write to the box.
  const Value* find(const BoxKey& key) const;
  std::vector<Value> values() const;
  std::map<BoxKey, Value> toMap() const;

 private:
  friend class BoxStore;
  using BoxBase::BoxBase;
  struct Slot {
    detail::RecordRef ref;
    Value value;
  };
  bool applyPut(const BoxKey& key, Value* value, std::span<const uint8_t> encoded, detail::RecordRef ref) override;
  bool applyRemove(const BoxKey& key) override;
  std::vector<detail::RecordRef> liveRefs() const override;
  void moveRefs(const std::vector<detail::RecordRef>& refs) override;
  void dropAll() override { _entries.clear(); }

  std::map<BoxKey, Slot> _entries;
};

class LazyBox final : public BoxBase {
 public:
  bool isLazy() const override { return true; }
  std::vector<BoxKey> keys() const override;
  size_t length() const override;
  bool containsKey(const BoxKey& key) const override;

  // Reads the value under `key` from the file; `defaultValue` when there is none. Errors (a closed box, a value
  // that does not decode, a failed read) come as the future's error.
  rt::Future<Value> get(const BoxKey& key, Value defaultValue = Value()) const;
  // Every entry, read from the file.
  rt::Future<std::map<BoxKey, Value>> toMap() const;

 private:
  friend class BoxStore;
  using BoxBase::BoxBase;
  Value read(const BoxKey& key, const Value& defaultValue) const;
  bool applyPut(const BoxKey& key, Value* value, std::span<const uint8_t> encoded, detail::RecordRef ref) override;
  bool applyRemove(const BoxKey& key) override;
  std::vector<detail::RecordRef> liveRefs() const override;
  void moveRefs(const std::vector<detail::RecordRef>& refs) override;
  void dropAll() override { _entries.clear(); }

  std::map<BoxKey, detail::RecordRef> _entries;
};

}  // namespace boxstore
