// Randomness: one seeded generator for every pick that must come out the same from the same seed (seeds travel
// between devices, so its algorithm never changes), one injectable unseeded generator for everything else,
// the seeds of daily, hourly, per-minute and monthly picks, and the app's stable string hash.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "lib/util/installed.h"
#include "platform/runtime/date_time.h"

namespace direra {

// Mulberry32 over the seed's low 32 bits. Fixed for good: changing it changes every seeded pick already
// shown to users and every seed shared with another device.
class SeededRandom {
 public:
  explicit SeededRandom(int64_t seed) : _state(static_cast<uint32_t>(static_cast<uint64_t>(seed))) {}
  uint32_t nextUint32();
  // [0, 1), in steps of 2^-32.
  double nextDouble() { return nextUint32() / 4294967296.0; }
  // floor(nextDouble() × max); throws std::invalid_argument unless max > 0.
  int nextInt(int max);

 private:
  uint32_t _state;
};

// The unseeded generator. Replaceable so tests are deterministic.
class RandomSource {
 public:
  virtual ~RandomSource() = default;
  virtual double nextDouble() = 0;  // [0, 1)
  virtual int nextInt(int max) = 0;  // uniform in [0, max); max > 0
};

// A generator seeded once from the operating system's secure source. Safe from any thread.
class SystemRandomSource final : public RandomSource {
 public:
  SystemRandomSource();
  ~SystemRandomSource() override;
  double nextDouble() override;
  int nextInt(int max) override;

 private:
  struct State;
  std::unique_ptr<State> _state;
};

using InstalledRandomSource = Installed<RandomSource, SystemRandomSource>;
// The current unseeded generator; the pointer keeps it alive for the draw even if a test swaps it meanwhile.
inline std::shared_ptr<RandomSource> randomSource() { return InstalledRandomSource::get(); }

struct RandomIntOptions {
  int min = 0;
  std::optional<int64_t> seed;  // a fresh SeededRandom from it; unseeded when absent
};
// Uniform in [min, max − 1]. Throws std::invalid_argument when max <= min.
int getRandomInt(int max, RandomIntOptions options = {});
// True with `percent` % chance: getRandomInt(100) < percent.
bool getRandomChance(int percent);

// With `hash`: the element at hash modulo the length (made non-negative); without, a uniform pick.
// Throws std::invalid_argument for an empty list.
template <class T>
const T& chooseRandomItem(const std::vector<T>& items, std::optional<int64_t> hash = std::nullopt) {
  if (items.empty()) throw std::invalid_argument("chooseRandomItem of an empty list");
  const auto size = static_cast<int64_t>(items.size());
  if (hash) return items[static_cast<size_t>(((*hash % size) + size) % size)];
  return items[static_cast<size_t>(randomSource()->nextInt(static_cast<int>(size)))];
}

// Up to k distinct elements (by position), drawn without replacement. With a seed each draw takes the first
// value of a fresh SeededRandom(seed), so the result depends on the seed and the list only.
template <class T>
std::vector<T> chooseKRandomItems(const std::vector<T>& items, int k, std::optional<int64_t> seed = std::nullopt) {
  std::vector<T> pool = items;
  std::vector<T> chosen;
  const size_t count = k <= 0 ? 0 : std::min(static_cast<size_t>(k), pool.size());
  chosen.reserve(count);
  while (chosen.size() < count) {
    const int size = static_cast<int>(pool.size());
    const int index = seed ? SeededRandom(*seed).nextInt(size) : randomSource()->nextInt(size);
    chosen.push_back(std::move(pool[static_cast<size_t>(index)]));
    pool.erase(pool.begin() + index);
  }
  return chosen;
}

// A new list with every element in a random order (the input is untouched); seeded as chooseKRandomItems.
template <class T>
std::vector<T> randomizeList(const std::vector<T>& items, std::optional<int64_t> seed = std::nullopt) {
  return chooseKRandomItems(items, static_cast<int>(items.size()), seed);
}

// Fisher–Yates in place, unseeded.
template <class T>
void shuffle(std::vector<T>& items) {
  for (size_t i = items.size(); i > 1; --i) {
    const auto j = static_cast<size_t>(randomSource()->nextInt(static_cast<int>(i)));
    std::swap(items[i - 1], items[j]);
  }
}

// Up to `count` elements chosen uniformly (reservoir sampling, unseeded), in reservoir order.
template <class T>
std::vector<T> sample(const std::vector<T>& items, int count) {
  std::vector<T> reservoir;
  if (count <= 0) return reservoir;
  const auto want = static_cast<size_t>(count);
  for (size_t i = 0; i < items.size(); ++i) {
    if (reservoir.size() < want) {
      reservoir.push_back(items[i]);
    } else {
      const auto j = static_cast<size_t>(randomSource()->nextInt(static_cast<int>(i + 1)));
      if (j < want) reservoir[j] = items[i];
    }
  }
  return reservoir;
}

// 32-bit FNV-1a over the text's UTF-16 code units (each unit XORed in whole), offset basis 0x811c9dc5,
// prime 16777619. The same on every device and launch.
uint32_t stableStringHash(std::string_view utf8);

// stableStringHash of the current pet's name, 0 without a pet: added to every seed so users see different picks.
int64_t getPerUserHashValue();

// Whole calendar days from the app's epoch (1 January 2021) to the date's day, plus the per-user value: the
// same all day.
int64_t getDayRandomSeedNumber(const rt::DateTime& date);
// The same for today's app day.
int64_t getCurrentDayRandomSeedNumber();
// Whole hours from the app's epoch to the time, plus the per-user value: the same within a clock hour.
int64_t getHourRandomSeedNumber(const rt::DateTime& time);
int64_t getCurrentHourRandomSeedNumber();
// Whole minutes from the app's epoch to now, plus the per-user value.
int64_t getCurrentMinuteRandomSeedNumber();
// Whole calendar days from the app's epoch to the first day of the date's month, plus the per-user value.
int64_t getMonthRandomSeedNumber(const rt::DateTime& date);

}  // namespace direra
