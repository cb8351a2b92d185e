#include <gtest/gtest.h>

#include <random>

#include "test/fuzz/box_open_harness.h"
#include "test/fuzz/fuzz_check.h"
#include "test/platform/boxstore/box_test_support.h"

namespace boxstore::testing {
namespace {

// The libFuzzer target runs only under `./dev fuzz`; this runs its harness over generated inputs on every test
// run: random bytes in each mode, and real box files with bytes flipped or cut.
TEST(FuzzHarnessTest, GeneratedAndMutatedInputsGiveBoxesOrErrors) {
  TempDir dir;
  std::mt19937 rng(7);
  auto byte = [&] { return static_cast<uint8_t>(rng()); };

  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> input(1 + rng() % 300);
    for (auto& b : input) b = byte();
    input[0] = static_cast<uint8_t>(i % 4);
    boxstore::fuzz::runBoxOpenInput(dir.path, input.data(), input.size());
  }

  std::vector<uint8_t> valid;
  {
    BoxStore store;
    store.init(dir.path / "source");
    boxstore::fuzz::registerFuzzTypes(store);
    auto box = store.openBox("source");
    auto child = std::make_shared<boxstore::fuzz::Record>();
    child->times = std::vector<rt::DateTime>{rt::DateTime::fromMicrosecondsSinceEpoch(5, true)};
    for (int i = 0; i < 20; ++i) {
      auto rec = std::make_shared<boxstore::fuzz::Record>();
      rec->text = "row " + std::to_string(i);
      rec->number = i;
      rec->child = child;
      box->put(i, rec);
    }
    box->putAll({{"level", boxstore::fuzz::Level::high}, {"list", List{1, "two", TextMap{{"k", 3.0}}}}});
    box->deleteKey(3);
    box->close();
    valid = readFileBytes(dir.path / "source" / "source.hive");
  }
  for (int i = 0; i < 400; ++i) {
    std::vector<uint8_t> input{0};
    input.insert(input.end(), valid.begin(), valid.end());
    int flips = 1 + static_cast<int>(rng() % 4);
    for (int f = 0; f < flips; ++f) input[1 + rng() % valid.size()] = byte();
    if (i % 3 == 0) input.resize(1 + rng() % valid.size());
    boxstore::fuzz::runBoxOpenInput(dir.path, input.data(), input.size());
  }
  SUCCEED();
}

TEST(FuzzHarnessTest, EncryptedReplayOfGeneratedAndMutatedInputsGivesBoxesOrErrors) {
  TempDir dir;
  // A real encrypted box after its header, so mutations start from frames that decrypt.
  std::vector<uint8_t> key(AesCipher::keySize);
  for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<uint8_t>(i * 13 + 5);  // the harness's key
  std::string frames;
  {
    BoxStore store;
    store.init(dir.path / "source");
    boxstore::fuzz::registerFuzzTypes(store);
    auto box = store.openBox("source", {.cipher = std::make_shared<const AesCipher>(key)});
    auto rec = std::make_shared<boxstore::fuzz::Record>();
    rec->text = "secret";
    box->put("record", rec);
    box->putAll({{"level", boxstore::fuzz::Level::low}, {1, List{1.5, "two"}}});
    box->deleteKey("record");
    box->close();
    auto bytes = readFileBytes(dir.path / "source" / "source.hive");
    frames.assign(bytes.begin() + 32, bytes.end());
  }
  const std::vector<std::string> valid = {std::string(1, '\0') + frames};
  for (const auto& input : fuzzing::generatedInputs(valid, 300, 3)) {
    EXPECT_NO_THROW(boxstore::fuzz::runEncryptedBoxInput(dir.path / "input", fuzzing::bytesOf(input), input.size()));
  }
}

}  // namespace
}  // namespace boxstore::testing
