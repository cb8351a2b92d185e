// The API-server authorisation token: the current time in milliseconds, encrypted with AES-256-GCM under a key
// the app shares with the server, as proof that a request comes from the app. Made afresh (with a fresh
// nonce) for every request and never cached; the key comes from the environment file only.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/runtime/future.h"

namespace direra {

// The key is missing or not 44 characters of Base64 for 32 bytes. The text never contains the value.
class ServerTokenKeyException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The result of the text encryption utility: each member standard Base64 with padding.
struct TextEncryptionResult {
  std::string ciphertext;
  std::string nonce;
  std::string mac;
};

using TextEncryptionKey = std::array<uint8_t, 32>;

// AES-256-GCM of the text's bytes under `key` with a fresh 12-byte nonce from the secure source, no
// additional data, a 16-byte tag. Throws std::runtime_error when the cipher fails.
TextEncryptionResult encrypt(std::string_view text, const TextEncryptionKey& key);

// The inverse, for tests and diagnostics: the plain text, or std::runtime_error when the tag does not verify.
std::string decryptText(const TextEncryptionResult& encrypted, const TextEncryptionKey& key);

// The key from the configuration (SERVER_TOKEN_KEY). Throws ServerTokenKeyException.
TextEncryptionKey serverTokenKeyFromConfig();

// tag + nonce + ciphertext, each Base64, no separator: 60 characters for a 13-digit time.
std::string makeRizizerodadoAuthToken();
rt::Future<std::string> generateRizizerodadoAuthToken();


}  // namespace direra
