#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "test/platform/boxstore/box_test_support.h"
#include "test/support/fake_async.h"

namespace boxstore::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using BoxTest = BoxStoreTest;

TEST_F(BoxTest, EntriesSurviveAReopenWithEveryWriteOperation) {
  auto box = store->openBox("Goals");
  box->put("a", 1);
  box->put(7, "seven");
  box->putAll({{"b", 2.5}, {"c", true}, {"d", nullptr}, {"a", "replaced"}});
  box->put("gone", 0);
  box->deleteKey("gone");
  box->put("x", 1);
  box->put("y", 2);
  box->deleteAll({"x", "y", "never-there", "x"});
  auto sample = std::make_shared<Sample>();
  sample->text = "walk";
  box->put("sample", sample);

  auto check = [](Box& b) {
    EXPECT_THAT(b.keys(), ElementsAre(BoxKey(7), BoxKey("a"), BoxKey("b"), BoxKey("c"), BoxKey("d"), BoxKey("sample")));
    EXPECT_EQ(b.get("a"), Value("replaced"));
    EXPECT_EQ(b.get(7), Value("seven"));
    EXPECT_EQ(b.get("b"), Value(2.5));
    EXPECT_TRUE(b.containsKey("d"));
    EXPECT_TRUE(b.get("d").isNull());
    EXPECT_FALSE(b.containsKey("gone"));
    EXPECT_EQ(b.get("gone", "fallback"), Value("fallback"));
    EXPECT_EQ(b.get("sample").as<std::shared_ptr<Sample>>()->text, "walk");
  };
  check(*box);
  // Reads give the very instance that was put: the data layer compares records by identity.
  EXPECT_EQ(box->get("sample").object<Sample>(), sample);

  reopenStore();
  auto again = store->openBox("goals");
  check(*again);
  EXPECT_EQ(again->length(), 6u);
  EXPECT_EQ(again->toMap().size(), 6u);
}

TEST_F(BoxTest, NamesAreCaseInsensitiveAndMapToLowerCaseFiles) {
  auto box = store->openBox("secureSettings");
  EXPECT_EQ(box->name(), "securesettings");
  EXPECT_EQ(box->path(), dir.path / "securesettings.hive");
  EXPECT_TRUE(std::filesystem::exists(dir.path / "securesettings.hive"));
  EXPECT_TRUE(std::filesystem::exists(dir.path / "securesettings.lock"));
  EXPECT_EQ(store->openBox("SECURESETTINGS"), box);
  EXPECT_EQ(store->box("SecureSettings"), box);
  EXPECT_TRUE(store->boxExists("SecureSettings"));
  EXPECT_THROW(store->openBox("../escape"), BoxStoreError);
  EXPECT_THROW(store->openBox(""), BoxStoreError);
}

TEST_F(BoxTest, UseOfABoxThatIsNotOpenFailsWithBoxNotFound) {
  auto box = store->openBox("mood");
  box->close();
  EXPECT_FALSE(box->isOpen());
  EXPECT_FALSE(store->isBoxOpen("mood"));
  for (auto op : std::vector<std::function<void()>>{[&] { box->put("k", 1); }, [&] { box->get("k"); },
                                                   [&] { box->keys(); }, [&] { box->flush(); },
                                                   [&] { store->box("mood"); }, [&] { store->lazyBox("never"); }}) {
    try {
      op();
      ADD_FAILURE() << "no error";
    } catch (const BoxNotFoundError& e) {
      EXPECT_THAT(e.what(), HasSubstr("Box not found"));
    }
  }
  box->close();  // closing twice is harmless
}

TEST_F(BoxTest, ABoxOpenElsewhereCannotBeOpenedOrDeleted) {
  auto box = store->openBox("tag");
  BoxStore other;
  other.init(dir.path);
  EXPECT_THROW(other.openBox("tag"), BoxLockedError);
  EXPECT_THROW(other.deleteBoxFromDisk("tag"), BoxLockedError);
  EXPECT_THROW(store->openLazyBox("tag"), BoxStoreError);  // open already, as a regular box
  box->close();
  EXPECT_NO_THROW(other.openBox("tag"));
}

TEST_F(BoxTest, DeletingBoxesFromDiskClosesThemAndRemovesTheirFiles) {
  auto a = store->openBox("a");
  a->put("k", 1);
  store->openBox("b")->put("k", 2);
  store->deleteBoxFromDisk("A");
  EXPECT_FALSE(a->isOpen());
  EXPECT_FALSE(store->boxExists("a"));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "a.lock"));
  EXPECT_TRUE(store->boxExists("b"));

  store->openBox("c");
  std::filesystem::create_directory(dir.path / "keep");
  writeFileBytes(dir.path / "notes.txt", {1});
  store->deleteFromDisk();
  EXPECT_TRUE(store->openBoxes().empty());
  std::vector<std::string> left;
  for (const auto& e : std::filesystem::directory_iterator(dir.path)) left.push_back(e.path().filename().string());
  std::sort(left.begin(), left.end());
  EXPECT_THAT(left, ElementsAre("keep", "notes.txt"));
  EXPECT_TRUE(store->openBox("b")->isEmpty());
}

TEST_F(BoxTest, ClearEmptiesTheBoxAndTheFile) {
  auto box = store->openBox("log");
  for (int i = 0; i < 100; ++i) box->put(i, std::string(100, 'x'));
  EXPECT_EQ(box->clear(), 100u);
  EXPECT_TRUE(box->isEmpty());
  EXPECT_LT(std::filesystem::file_size(box->path()), 100u);
  box->put("after", 1);
  reopenStore();
  EXPECT_THAT(store->openBox("log")->keys(), ElementsAre(BoxKey("after")));
}

TEST_F(BoxTest, AWriteThatCannotBeEncodedChangesNothing) {
  struct Unregistered {};
  auto box = store->openBox("box");
  box->put("k", 1);
  auto size = box->fileSize();
  EXPECT_THROW(box->put("k", std::make_shared<Unregistered>()), UnknownTypeError);
  EXPECT_THROW(box->putAll({{"a", 1}, {"k", std::make_shared<Unregistered>()}}), UnknownTypeError);
  EXPECT_EQ(box->get("k"), Value(1));
  EXPECT_FALSE(box->containsKey("a"));
  EXPECT_EQ(box->fileSize(), size);
  EXPECT_EQ(std::filesystem::file_size(box->path()), size);
}

TEST_F(BoxTest, OpeningABoxWhoseValuesDoNotDecodeFailsAndKeepsTheFile) {
  store->openBox("samples")->put("s", std::make_shared<Sample>());
  store.reset();
  auto before = readFileBytes(dir.path / "samples.hive");
  BoxStore bare;  // no adapters registered
  bare.init(dir.path);
  EXPECT_THROW(bare.openBox("samples"), UnknownTypeError);
  EXPECT_FALSE(bare.isBoxOpen("samples"));
  EXPECT_EQ(readFileBytes(dir.path / "samples.hive"), before);
  EXPECT_NO_THROW(bare.openLazyBox("samples"));  // keys only: nothing is decoded
}

TEST_F(BoxTest, LazyBoxReadsValuesFromTheFileAsFutures) {
  rt::testing::FakeAsync fa;
  {
    auto box = store->openBox("archive");
    for (int i = 0; i < 50; ++i) box->put("k" + std::to_string(i), i);
  }
  reopenStore();
  auto lazy = store->openLazyBox("archive");
  EXPECT_TRUE(lazy->isLazy());
  EXPECT_EQ(lazy->length(), 50u);
  EXPECT_EQ(fa.run(lazy->get("k7")), Value(7));
  EXPECT_EQ(fa.run(lazy->get("none", -1)), Value(-1));

  lazy->put("k7", "seven");
  lazy->deleteKey("k8");
  lazy->putAll({{"new", List{1, 2}}});
  EXPECT_EQ(fa.run(lazy->get("k7")), Value("seven"));
  EXPECT_TRUE(fa.run(lazy->get("k8")).isNull());
  auto all = fa.run(lazy->toMap());
  EXPECT_EQ(all.size(), 50u);
  EXPECT_EQ(all.at("new"), Value(List{1, 2}));

  lazy->close();
  auto closed = lazy->get("k7");
  ASSERT_TRUE(closed.isCompleted());
  EXPECT_THROW(closed.get(), BoxNotFoundError);
}

TEST_F(BoxTest, StoreMustBeInitialisedBeforeOpening) {
  BoxStore fresh;
  EXPECT_THROW(fresh.openBox("x"), BoxStoreError);
  EXPECT_FALSE(fresh.isInitialized());
}

}  // namespace
}  // namespace boxstore::testing
