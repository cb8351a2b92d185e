#include "lib/server/auth/server_auth_token.h"

#include <openssl/evp.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <span>

#include "lib/config/app_config.h"
#include "lib/server/config/server_hosts.h"
#include "lib/util/base64.h"
#include "lib/util/random_id.h"
#include "platform/runtime/clock.h"

namespace direra {

namespace {

constexpr size_t kNonceBytes = 12;
constexpr size_t kTagBytes = 16;

struct CipherContextDeleter {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextDeleter>;

const uint8_t* bytesOf(std::string_view s) { return reinterpret_cast<const uint8_t*>(s.data()); }

}  // namespace


TextEncryptionResult encrypt(std::string_view text, const TextEncryptionKey& key) {
  std::array<uint8_t, kNonceBytes> nonce{};
  secureRandomBytes(nonce);
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("cannot create a cipher context");
  std::string ciphertext(text.size(), '\0');
  std::array<uint8_t, kTagBytes> tag{};
  int len = 0;
  int finalLen = 0;
  bool ok = EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), nonce.data()) == 1 &&
            EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(ciphertext.data()), &len, bytesOf(text),
                              static_cast<int>(text.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(ciphertext.data()) + len, &finalLen) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1;
  if (!ok) throw std::runtime_error("AES-256-GCM encryption failed");
  ciphertext.resize(static_cast<size_t>(len + finalLen));
  return {base64Encode(ciphertext),
          base64Encode(std::string_view(reinterpret_cast<const char*>(nonce.data()), nonce.size())),
          base64Encode(std::string_view(reinterpret_cast<const char*>(tag.data()), tag.size()))};
}

std::string decryptText(const TextEncryptionResult& encrypted, const TextEncryptionKey& key) {
  std::string ciphertext = base64Decode(encrypted.ciphertext);
  std::string nonce = base64Decode(encrypted.nonce);
  std::string tag = base64Decode(encrypted.mac);
  if (nonce.size() != kNonceBytes || tag.size() != kTagBytes) throw std::runtime_error("malformed nonce or tag");
  CipherContext ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::runtime_error("cannot create a cipher context");
  std::string plain(ciphertext.size(), '\0');
  int len = 0;
  int finalLen = 0;
  bool ok = EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(kNonceBytes), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, key.data(), bytesOf(nonce)) == 1 &&
            EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &len, bytesOf(ciphertext),
                              static_cast<int>(ciphertext.size())) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagBytes), tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + len, &finalLen) == 1;
  if (!ok) throw std::runtime_error("AES-256-GCM decryption failed");
  plain.resize(static_cast<size_t>(len + finalLen));
  return plain;
}

TextEncryptionKey serverTokenKeyFromConfig() {
  auto value = appConfigValue(config_keys::serverTokenKey);
  if (!value) {
    throw ServerTokenKeyException("server token key not configured: the environment file sets no " +
                                  std::string(config_keys::serverTokenKey));
  }
  std::string raw;
  try {
    raw = base64Decode(*value);
  } catch (const std::invalid_argument&) {
    raw.clear();
  }
  if (value->size() != 44 || raw.size() != 32) {
    throw ServerTokenKeyException("server token key is malformed: " + std::string(config_keys::serverTokenKey) +
                                  " must be the Base64 text of 32 bytes");
  }
  TextEncryptionKey key{};
  std::copy(raw.begin(), raw.end(), key.begin());
  return key;
}

std::string makeRizizerodadoAuthToken() {
  const int64_t millis = rt::clock().nowMicros() / 1000;
  auto encrypted = encrypt(std::to_string(millis), serverTokenKeyFromConfig());
  if (encrypted.mac.empty() || encrypted.nonce.empty() || encrypted.ciphertext.empty()) {
    throw std::runtime_error("the server token is incomplete");
  }
  return encrypted.mac + encrypted.nonce + encrypted.ciphertext;
}

rt::Future<std::string> generateRizizerodadoAuthToken() {
  try {
    return rt::Future<std::string>::value(makeRizizerodadoAuthToken());
  } catch (...) {
    return rt::Future<std::string>::error(std::current_exception());
  }
}

}  // namespace direra
