// Random identifiers: short ids for reports and file names, and version-4 uuids for records. Both draw
// from the operating system's cryptographically secure generator, so ids cannot be guessed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "platform/runtime/future.h"

namespace direra {

// Without the look-alikes 0, I, O and U, so an id read aloud or typed from a screen survives.
inline constexpr std::string_view randomIdAlphabet = "123456789ABCDEFGHJKLMNPQRSTVWXYZ";
inline constexpr std::string_view randomIdNumberAlphabet = "1234567890";
inline constexpr std::string_view randomIdLowercaseAlphabet =
    "1234567890abcdefghijklmnopqrstuvwxyzABCDEFGHJKLMNPQRSTVWXYZ";

struct RandomIdOptions {
  int length = 10;
  // Digits only; wins over includeLowercase when both are set.
  bool numberOnly = false;
  bool includeLowercase = false;
};

// `length` characters, each drawn uniformly from the chosen alphabet. Throws std::invalid_argument for a
// negative length, std::runtime_error when the secure generator fails.
std::string generateRandomId(const RandomIdOptions& options = {});
// The same as a future, the form the app's callers await; failures arrive as the future's error.
rt::Future<std::string> getRandomId(const RandomIdOptions& options = {});

// A random (version-4) uuid in its lower-case text form, "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx".
std::string generateUuidV4();

// Fills `out` from the secure generator (or the test source below). Throws std::runtime_error on failure.
void secureRandomBytes(std::span<uint8_t> out);

// Replaces the byte source for tests that need known bytes; an empty function restores the secure
// generator. Returns the source it replaced.
using RandomBytesSource = std::function<void(std::span<uint8_t>)>;
RandomBytesSource setRandomBytesSourceForTesting(RandomBytesSource source);

}  // namespace direra
