#include "lib/util/random.h"

#include <array>
#include <cstring>
#include <mutex>
#include <random>

#include "lib/util/current_pet_source.h"
#include "lib/util/datetime.h"
#include "lib/util/marlune_date.h"
#include "lib/util/random_id.h"
#include "platform/foundation/utf16.h"

namespace direra {

uint32_t SeededRandom::nextUint32() {
  uint32_t t = (_state += 0x6D2B79F5u);
  t = (t ^ (t >> 15)) * (t | 1u);
  t ^= t + (t ^ (t >> 7)) * (t | 61u);
  return t ^ (t >> 14);
}

int SeededRandom::nextInt(int max) {
  if (max <= 0) throw std::invalid_argument("nextInt needs a positive bound, got " + std::to_string(max));
  return static_cast<int>(nextDouble() * max);
}

struct SystemRandomSource::State {
  std::mutex mutex;
  std::mt19937_64 engine;
};

SystemRandomSource::SystemRandomSource() : _state(std::make_unique<State>()) {
  std::array<uint8_t, 32> seedBytes;
  secureRandomBytes(seedBytes);
  std::array<uint32_t, 8> words;
  std::memcpy(words.data(), seedBytes.data(), seedBytes.size());
  std::seed_seq seq(words.begin(), words.end());
  _state->engine.seed(seq);
}

SystemRandomSource::~SystemRandomSource() = default;

double SystemRandomSource::nextDouble() {
  std::lock_guard lock(_state->mutex);
  return std::uniform_real_distribution<double>(0.0, 1.0)(_state->engine);
}

int SystemRandomSource::nextInt(int max) {
  if (max <= 0) throw std::invalid_argument("nextInt needs a positive bound, got " + std::to_string(max));
  std::lock_guard lock(_state->mutex);
  return std::uniform_int_distribution<int>(0, max - 1)(_state->engine);
}

int getRandomInt(int max, RandomIntOptions options) {
  if (max <= options.min) {
    throw std::invalid_argument("getRandomInt needs max > min, got [" + std::to_string(options.min) + ", " +
                                std::to_string(max) + ")");
  }
  const int range = max - options.min;
  const int offset = options.seed ? SeededRandom(*options.seed).nextInt(range) : randomSource()->nextInt(range);
  return options.min + offset;
}

bool getRandomChance(int percent) { return getRandomInt(100) < percent; }

uint32_t stableStringHash(std::string_view utf8) {
  uint32_t hash = 0x811c9dc5u;
  auto mix = [&hash](uint32_t unit) {
    hash ^= unit;
    hash *= 16777619u;
  };
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) {  // the common case, without the decoder
      mix(c);
      ++i;
      continue;
    }
    const foundation::DecodedCodePoint decoded = foundation::decodeUtf8At(utf8, i);
    i += decoded.length;
    const uint32_t cp = decoded.codePoint;
    if (cp > 0xFFFF) {
      mix(0xD800 + ((cp - 0x10000) >> 10));
      mix(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      mix(cp);
    }
  }
  return hash;
}

int64_t getPerUserHashValue() {
  const auto name = InstalledCurrentPetSource::get()->currentPetName();
  return name ? static_cast<int64_t>(stableStringHash(*name)) : 0;
}

namespace {

int64_t calendarDaysFromEpoch(int year, int month, int day) {
  return MarluneDate(year, month, day).differenceInDays(MarluneDate(2021, 1, 1));
}

}  // namespace

int64_t getDayRandomSeedNumber(const rt::DateTime& date) {
  return calendarDaysFromEpoch(date.year(), date.month(), date.day()) + getPerUserHashValue();
}

int64_t getCurrentDayRandomSeedNumber() { return getDayRandomSeedNumber(getTodaysDate()); }

int64_t getHourRandomSeedNumber(const rt::DateTime& time) {
  return time.difference(marluneEpoch()).inHours() + getPerUserHashValue();
}

int64_t getCurrentHourRandomSeedNumber() { return getHourRandomSeedNumber(getCurrentTime()); }

int64_t getCurrentMinuteRandomSeedNumber() {
  return getCurrentTime().difference(marluneEpoch()).inMinutes() + getPerUserHashValue();
}

int64_t getMonthRandomSeedNumber(const rt::DateTime& date) {
  return calendarDaysFromEpoch(date.year(), date.month(), 1) + getPerUserHashValue();
}

}  // namespace direra
