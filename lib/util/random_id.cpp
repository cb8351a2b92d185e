#include "lib/util/random_id.h"

#include <openssl/err.h>
#include <openssl/rand.h>

#include <algorithm>
#include <array>
#include <climits>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace direra {

namespace {

std::mutex& sourceMutex() {
  static std::mutex m;
  return m;
}

RandomBytesSource& testSource() {
  static RandomBytesSource source;
  return source;
}

void opensslRandomBytes(std::span<uint8_t> out) {
  while (!out.empty()) {
    int chunk = static_cast<int>(std::min<size_t>(out.size(), INT_MAX));
    if (RAND_bytes(out.data(), chunk) != 1) {
      char reason[256] = "unknown error";
      if (unsigned long code = ERR_get_error(); code != 0) ERR_error_string_n(code, reason, sizeof reason);
      throw std::runtime_error(std::string("secure random generator failed: ") + reason);
    }
    out = out.subspan(static_cast<size_t>(chunk));
  }
}

}  // namespace

void secureRandomBytes(std::span<uint8_t> out) {
  RandomBytesSource source;
  {
    std::lock_guard lock(sourceMutex());
    source = testSource();
  }
  if (source) {
    source(out);
  } else {
    opensslRandomBytes(out);
  }
}

RandomBytesSource setRandomBytesSourceForTesting(RandomBytesSource source) {
  std::lock_guard lock(sourceMutex());
  return std::exchange(testSource(), std::move(source));
}

std::string generateRandomId(const RandomIdOptions& options) {
  if (options.length < 0) throw std::invalid_argument("random id length must not be negative");
  std::string_view alphabet = options.numberOnly         ? randomIdNumberAlphabet
                              : options.includeLowercase ? randomIdLowercaseAlphabet
                                                         : randomIdAlphabet;
  // A byte at or above the largest multiple of the alphabet's size would favour the first letters
  // (byte % size); such bytes are drawn again.
  const unsigned size = static_cast<unsigned>(alphabet.size());
  const unsigned limit = 256 - 256 % size;

  std::string id;
  id.reserve(static_cast<size_t>(options.length));
  std::array<uint8_t, 64> buffer;
  while (id.size() < static_cast<size_t>(options.length)) {
    size_t want = std::min(buffer.size(), static_cast<size_t>(options.length) - id.size() + 8);
    secureRandomBytes(std::span(buffer.data(), want));
    for (size_t i = 0; i < want && id.size() < static_cast<size_t>(options.length); ++i) {
      if (buffer[i] < limit) id.push_back(alphabet[buffer[i] % size]);
    }
  }
  return id;
}

rt::Future<std::string> getRandomId(const RandomIdOptions& options) {
  try {
    return rt::Future<std::string>::value(generateRandomId(options));
  } catch (...) {
    return rt::Future<std::string>::error(std::current_exception());
  }
}

std::string generateUuidV4() {
  std::array<uint8_t, 16> bytes;
  secureRandomBytes(bytes);
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  static constexpr char hex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text.push_back('-');
    text.push_back(hex[bytes[i] >> 4]);
    text.push_back(hex[bytes[i] & 0x0f]);
  }
  return text;
}

}  // namespace direra
