#include "lib/util/random_id.h"

#include <gtest/gtest.h>

#include <deque>
#include <set>
#include <stdexcept>

#include "test/support/fake_async.h"

namespace direra {
namespace {

// Feeds the given bytes, then zeros; restores the secure generator when it goes.
class ScriptedBytes {
 public:
  explicit ScriptedBytes(std::deque<uint8_t> bytes) : _bytes(std::move(bytes)) {
    _previous = setRandomBytesSourceForTesting([this](std::span<uint8_t> out) {
      for (auto& b : out) {
        b = _bytes.empty() ? 0 : _bytes.front();
        if (!_bytes.empty()) _bytes.pop_front();
      }
    });
  }
  ~ScriptedBytes() { setRandomBytesSourceForTesting(std::move(_previous)); }

 private:
  std::deque<uint8_t> _bytes;
  RandomBytesSource _previous;
};

TEST(RandomId, DrawsTheRequestedLengthFromTheChosenAlphabet) {
  struct Case {
    RandomIdOptions options;
    std::string_view alphabet;
  };
  const Case cases[] = {
      {{}, randomIdAlphabet},
      {{.length = 20}, randomIdAlphabet},
      {{.length = 1, .numberOnly = true}, randomIdNumberAlphabet},
      {{.length = 10, .includeLowercase = true}, randomIdLowercaseAlphabet},
      {{.length = 10, .numberOnly = true, .includeLowercase = true}, randomIdNumberAlphabet},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.alphabet);
    std::set<char> seen;
    for (int i = 0; i < 2000; ++i) {
      std::string id = generateRandomId(c.options);
      ASSERT_EQ(id.size(), static_cast<size_t>(c.options.length));
      seen.insert(id.begin(), id.end());
    }
    // Every letter shows up, and nothing else does.
    EXPECT_EQ(seen, std::set<char>(c.alphabet.begin(), c.alphabet.end()));
  }
  EXPECT_EQ(generateRandomId({.length = 0}), "");
  EXPECT_THROW(generateRandomId({.length = -1}), std::invalid_argument);
}

TEST(RandomId, BytesThatWouldBiasTheAlphabetAreDrawnAgain) {
  // 59 letters: 256 % 59 = 20, so bytes 236..255 would favour the first 20 letters.
  {
    ScriptedBytes bytes({255, 236, 235, 0, 59});
    EXPECT_EQ(generateRandomId({.length = 3, .includeLowercase = true}), "Z11");
  }
  // 10 digits: bytes 250..255 are drawn again; 249 is the last digit.
  {
    ScriptedBytes bytes({250, 255, 249, 3});
    EXPECT_EQ(generateRandomId({.length = 2, .numberOnly = true}), "04");
  }
  // 32 letters divide 256: every byte is used.
  {
    ScriptedBytes bytes({255, 0, 31, 32});
    EXPECT_EQ(generateRandomId({.length = 4}), "Z1Z1");
  }
}

TEST(RandomId, FutureFormCarriesTheIdOrTheError) {
  rt::testing::FakeAsync fa;
  EXPECT_EQ(fa.run(getRandomId({.length = 20})).size(), 20u);

  auto negative = getRandomId({.length = -5});
  EXPECT_THROW(fa.run(negative), std::invalid_argument);

  auto previous = setRandomBytesSourceForTesting([](std::span<uint8_t>) { throw std::runtime_error("no entropy"); });
  auto failed = getRandomId();
  EXPECT_THROW(generateUuidV4(), std::runtime_error);
  setRandomBytesSourceForTesting(std::move(previous));
  EXPECT_THROW(fa.run(failed), std::runtime_error);
}

TEST(Uuid, VersionFourLowerCaseTextAndUnique) {
  // xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx with lower-case hex digits and y one of 8, 9, a, b.
  auto wellFormed = [](const std::string& id) {
    if (id.size() != 36 || id[14] != '4' || std::string_view("89ab").find(id[19]) == std::string_view::npos) {
      return false;
    }
    for (size_t i = 0; i < id.size(); ++i) {
      bool dash = i == 8 || i == 13 || i == 18 || i == 23;
      bool hex = (id[i] >= '0' && id[i] <= '9') || (id[i] >= 'a' && id[i] <= 'f');
      if (dash ? id[i] != '-' : !hex) return false;
    }
    return true;
  };
  std::set<std::string> seen;
  for (int i = 0; i < 1000; ++i) {
    std::string id = generateUuidV4();
    ASSERT_TRUE(wellFormed(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 1000u);
}

TEST(Uuid, VersionAndVariantBitsOverrideTheRandomBytes) {
  {
    ScriptedBytes bytes(std::deque<uint8_t>(16, 0xFF));
    EXPECT_EQ(generateUuidV4(), "ffffffff-ffff-4fff-bfff-ffffffffffff");
  }
  {
    ScriptedBytes bytes(std::deque<uint8_t>(16, 0x00));
    EXPECT_EQ(generateUuidV4(), "00000000-0000-4000-8000-000000000000");
  }
}

}  // namespace
}  // namespace direra
