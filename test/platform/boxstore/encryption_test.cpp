#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test/platform/boxstore/box_test_support.h"
#include "test/support/fake_async.h"

namespace boxstore::testing {
namespace {

using ::testing::HasSubstr;

std::shared_ptr<const AesCipher> cipherOf(uint8_t seed) {
  std::vector<uint8_t> key(32);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(seed + i * 7);
  return std::make_shared<AesCipher>(key);
}

class EncryptionTest : public BoxStoreTest {
 protected:
  std::filesystem::path file() { return dir.path / "securesettings.hive"; }
  void writeSecrets() {
    auto box = store->openBox("secureSettings", {.cipher = cipherOf(1)});
    EXPECT_TRUE(box->isEncrypted());
    box->put("rainbowStones", 250000);
    box->put("inventory", std::vector<std::string>{"golden-feather-hat", "cosy-scarf"});
    box->put("diary", "I felt calmer after the walk today");
    auto sample = std::make_shared<Sample>();
    sample->text = "sample text inside a record";
    box->put("record", sample);
    box->close();
  }
};

TEST_F(EncryptionTest, ABoxWrittenWithAKeyReadsBackWithTheSameKeyAndHoldsNoPlainText) {
  writeSecrets();
  for (const char* plain : {"rainbowStones", "golden-feather-hat", "I felt calmer", "sample text", "inventory"}) {
    EXPECT_FALSE(fileContains(file(), plain)) << plain;
  }

  auto box = store->openBox("SECURESETTINGS", {.cipher = cipherOf(1)});
  EXPECT_EQ(box->get("rainbowStones"), Value(250000));
  EXPECT_EQ(box->get("inventory").as<std::vector<std::string>>(),
            (std::vector<std::string>{"golden-feather-hat", "cosy-scarf"}));
  EXPECT_EQ(box->get("record").as<std::shared_ptr<Sample>>()->text, "sample text inside a record");
  box->close();

  rt::testing::FakeAsync fa;
  auto lazy = store->openLazyBox("secureSettings", {.cipher = cipherOf(1)});
  EXPECT_EQ(fa.run(lazy->get("diary")), Value("I felt calmer after the walk today"));
}

TEST_F(EncryptionTest, AWrongOrMissingKeyFailsClearlyAndLeavesTheFileAsItWas) {
  writeSecrets();
  auto before = readFileBytes(file());
  try {
    store->openBox("secureSettings", {.cipher = cipherOf(2)});
    FAIL() << "opened with a wrong key";
  } catch (const EncryptionError& e) {
    EXPECT_THAT(e.what(), HasSubstr("Wrong encryption key"));
  }
  EXPECT_THROW(store->openLazyBox("secureSettings", {.cipher = cipherOf(2)}), EncryptionError);
  EXPECT_THROW(store->openBox("secureSettings"), EncryptionError);
  EXPECT_FALSE(store->isBoxOpen("secureSettings"));
  EXPECT_EQ(readFileBytes(file()), before);
  EXPECT_EQ(store->openBox("secureSettings", {.cipher = cipherOf(1)})->length(), 4u);
}

TEST_F(EncryptionTest, AKeyForAPlainBoxIsRefused) {
  store->openBox("settings")->put("k", 1);
  store->box("settings")->close();
  EXPECT_THROW(store->openBox("settings", {.cipher = cipherOf(1)}), EncryptionError);
  EXPECT_EQ(store->openBox("settings")->get("k"), Value(1));
}

TEST_F(EncryptionTest, TornTailAndCompactionWorkOnEncryptedEntries) {
  {
    auto box = store->openBox("secureSettings", {.cipher = cipherOf(1), .compactWhen = nullptr});
    for (int i = 0; i < 200; ++i) box->put("counter", i);
    box->put("last", "torn");
    box->close();
  }
  auto bytes = readFileBytes(file());
  cutTail(bytes, 5);
  writeFileBytes(file(), bytes);

  auto box = store->openBox("secureSettings", {.cipher = cipherOf(1)});
  EXPECT_EQ(box->openReport().damage, OpenReport::Damage::tornTail);
  EXPECT_FALSE(box->containsKey("last"));
  EXPECT_EQ(box->get("counter"), Value(199));
  box->compact();
  EXPECT_LT(box->fileSize(), bytes.size() / 10);
  box->close();
  EXPECT_EQ(store->openBox("secureSettings", {.cipher = cipherOf(1)})->get("counter"), Value(199));
}

TEST(AesCipherTest, EveryEntryGetsAFreshIvAndAKeyMustHave32Bytes) {
  auto cipher = cipherOf(9);
  std::vector<uint8_t> plain = {'s', 'a', 'm', 'e'};
  std::vector<uint8_t> a, b;
  cipher->encrypt(plain, a);
  cipher->encrypt(plain, b);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.size(), AesCipher::ivSize + 16);  // one padded block
  EXPECT_EQ(cipher->decrypt(a), plain);
  EXPECT_EQ(cipher->decrypt(b), plain);
  EXPECT_THROW(cipher->decrypt(std::vector<uint8_t>(20)), EncryptionError);  // not whole blocks
  EXPECT_THROW(AesCipher(std::vector<uint8_t>(31)), std::invalid_argument);
}

}  // namespace
}  // namespace boxstore::testing
