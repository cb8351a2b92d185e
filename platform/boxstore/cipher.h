// The cipher of an encrypted box: AES-256 in CBC mode with PKCS7 padding, one fresh random IV per entry.
// The 32-byte key comes from the caller (the app's configuration); the store never holds a key of its own.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace boxstore {

class AesCipher {
 public:
  static constexpr size_t keySize = 32;
  static constexpr size_t ivSize = 16;
  static constexpr size_t keyCheckSize = 16;

  // Throws std::invalid_argument unless the key has 32 bytes.
  explicit AesCipher(std::span<const uint8_t> key);
  ~AesCipher();
  AesCipher(const AesCipher&) = delete;
  AesCipher& operator=(const AesCipher&) = delete;

  // Appends a fresh IV and the ciphertext of `plain` to `out`. IVs come from OpenSSL's CSPRNG (not the app's
  // injectable generator): they are key material, and no test depends on their value.
  void encrypt(std::span<const uint8_t> plain, std::vector<uint8_t>& out) const;
  // `blob` is IV + ciphertext. Throws EncryptionError when it does not decrypt (wrong key or damaged bytes).
  std::vector<uint8_t> decrypt(std::span<const uint8_t> blob) const;
  // A keyed digest stored in an encrypted box's header, so a wrong key is recognised before anything is read
  // or written, without storing anything that helps to find the key.
  std::array<uint8_t, keyCheckSize> keyCheck() const;

 private:
  std::array<uint8_t, keySize> _key;
};

}  // namespace boxstore
