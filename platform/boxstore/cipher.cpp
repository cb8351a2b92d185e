#include "platform/boxstore/cipher.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <memory>
#include <stdexcept>

#include "platform/boxstore/errors.h"

namespace boxstore {

namespace {

struct CtxDeleter {
  void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using CtxPtr = std::unique_ptr<EVP_CIPHER_CTX, CtxDeleter>;

CtxPtr newContext() {
  CtxPtr ctx(EVP_CIPHER_CTX_new());
  if (!ctx) throw std::bad_alloc();
  return ctx;
}

}  // namespace

AesCipher::AesCipher(std::span<const uint8_t> key) {
  if (key.size() != keySize) throw std::invalid_argument("AesCipher needs a 32-byte key");
  std::copy(key.begin(), key.end(), _key.begin());
}

AesCipher::~AesCipher() { OPENSSL_cleanse(_key.data(), _key.size()); }

void AesCipher::encrypt(std::span<const uint8_t> plain, std::vector<uint8_t>& out) const {
  size_t start = out.size();
  out.resize(start + ivSize + plain.size() + 16);
  uint8_t* iv = out.data() + start;
  if (RAND_bytes(iv, ivSize) != 1) throw EncryptionError("Could not draw a random IV");
  auto ctx = newContext();
  int len1 = 0, len2 = 0;
  if (EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, _key.data(), iv) != 1 ||
      EVP_EncryptUpdate(ctx.get(), iv + ivSize, &len1, plain.data(), static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), iv + ivSize + len1, &len2) != 1) {
    out.resize(start);
    throw EncryptionError("Encryption failed");
  }
  out.resize(start + ivSize + static_cast<size_t>(len1 + len2));
}

std::vector<uint8_t> AesCipher::decrypt(std::span<const uint8_t> blob) const {
  if (blob.size() < ivSize + 16 || (blob.size() - ivSize) % 16 != 0) {
    throw EncryptionError("An encrypted entry has an invalid length");
  }
  std::vector<uint8_t> plain(blob.size() - ivSize + 16);
  auto ctx = newContext();
  int len1 = 0, len2 = 0;
  if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, _key.data(), blob.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), plain.data(), &len1, blob.data() + ivSize, static_cast<int>(blob.size() - ivSize)) !=
          1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + len1, &len2) != 1) {
    throw EncryptionError("An encrypted entry does not decrypt: wrong key or damaged data");
  }
  plain.resize(static_cast<size_t>(len1 + len2));
  return plain;
}

std::array<uint8_t, AesCipher::keyCheckSize> AesCipher::keyCheck() const {
  static constexpr char label[] = "boxstore key check v1";
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digestLen = 0;
  if (!HMAC(EVP_sha256(), _key.data(), static_cast<int>(_key.size()), reinterpret_cast<const unsigned char*>(label),
            sizeof label - 1, digest, &digestLen)) {
    throw EncryptionError("Could not compute the key check");
  }
  std::array<uint8_t, keyCheckSize> out{};
  std::copy(digest, digest + keyCheckSize, out.begin());
  return out;
}

}  // namespace boxstore
