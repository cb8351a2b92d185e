// Small types shared by the store and its boxes: keys, open options and what an open found in the file.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>

namespace boxstore {

class AesCipher;

// A box key: an integer or a text. Keys order integers first, then texts by their bytes.
class BoxKey {
 public:
  template <class I>
    requires(std::is_integral_v<I> && !std::is_same_v<I, bool>)
  BoxKey(I key) : _k(static_cast<int64_t>(key)) {}
  BoxKey(std::string key) : _k(std::move(key)) {}
  BoxKey(std::string_view key) : _k(std::string(key)) {}
  BoxKey(const char* key) : _k(std::string(key)) {}

  bool isInt() const { return _k.index() == 0; }
  int64_t asInt() const { return std::get<int64_t>(_k); }              // only when isInt()
  const std::string& asString() const { return std::get<std::string>(_k); }  // only when !isInt()
  std::string toString() const { return isInt() ? std::to_string(asInt()) : asString(); }

  auto operator<=>(const BoxKey&) const = default;
  bool operator==(const BoxKey&) const = default;

 private:
  std::variant<int64_t, std::string> _k;
};

// Decides after each write whether the log holds enough dead entries (overwritten or deleted) to rewrite it.
using CompactionRule = std::function<bool(size_t liveEntries, size_t deadEntries)>;
// At least 64 dead entries and at least half as many dead as live ones: rewrites stay proportional to the
// writes that caused them.
bool defaultCompactionRule(size_t liveEntries, size_t deadEntries);

struct OpenOptions {
  // Null for a plain box. An encrypted box can only be opened with the key it was created with.
  std::shared_ptr<const AesCipher> cipher;
  // Null turns automatic compaction off (compact() still works).
  CompactionRule compactWhen = defaultCompactionRule;
};

// What opening a box found in its data file. A damaged file is never silently lost: either only a torn last
// write was dropped (what a crash leaves), or a copy of the whole file was kept at `keptAside` first.
struct OpenReport {
  enum class Damage : uint8_t {
    none,
    tornTail,        // the last write was cut short; it was dropped
    damagedEntries,  // entries before the end failed their checksum; the file was cut at the first one
    unreadableFile,  // the file is not a box file; it was moved aside and the box starts empty
  };
  bool created = false;  // no data file existed (or it was empty); a new one was made
  uint64_t bytesBefore = 0;
  uint64_t bytesAfter = 0;
  Damage damage = Damage::none;
  uint64_t droppedBytes = 0;
  std::filesystem::path keptAside;
  std::string detail;  // readable description of the damage, empty when none
};

}  // namespace boxstore
