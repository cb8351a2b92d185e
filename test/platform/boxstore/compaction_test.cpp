#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/boxstore/fault_injection.h"
#include "test/platform/boxstore/box_test_support.h"
#include "test/support/fake_async.h"

namespace boxstore::testing {
namespace {

using ::testing::HasSubstr;

class CompactionTest : public BoxStoreTest {
 protected:
  ~CompactionTest() override { setFaultHook(nullptr); }
  static OpenOptions manual() { return {.compactWhen = nullptr}; }
  // 20 live keys, each overwritten 50 times.
  static void overwrite(BoxBase& box) {
    for (int round = 0; round < 50; ++round) {
      for (int k = 0; k < 20; ++k) box.put("key" + std::to_string(k), "value " + std::to_string(k * 1000 + round));
    }
  }
  static Value expected(int k) { return Value("value " + std::to_string(k * 1000 + 49)); }
};

TEST_F(CompactionTest, ManyOverwritesShrinkTheFileAndKeepEveryLiveValue) {
  auto box = store->openBox("goalOrder", manual());
  overwrite(*box);
  box->put("gone", 1);
  box->deleteKey("gone");
  EXPECT_EQ(box->deadEntries(), 20u * 49u + 2u);
  auto before = box->fileSize();
  box->compact();
  EXPECT_LT(box->fileSize(), before / 20);
  EXPECT_EQ(box->deadEntries(), 0u);
  EXPECT_EQ(std::filesystem::file_size(box->path()), box->fileSize());
  for (int k = 0; k < 20; ++k) EXPECT_EQ(box->get("key" + std::to_string(k)), expected(k));
  box->put("after", 1);

  reopenStore();
  auto again = store->openBox("goalOrder");
  EXPECT_EQ(again->length(), 21u);
  EXPECT_EQ(again->deadEntries(), 0u);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(again->get("key" + std::to_string(k)), expected(k));
}

TEST_F(CompactionTest, ALazyBoxReadsTheRightValuesAfterItsEntriesMoved) {
  rt::testing::FakeAsync fa;
  auto box = store->openLazyBox("bullet", manual());
  overwrite(*box);
  box->compact();
  for (int k = 0; k < 20; ++k) EXPECT_EQ(fa.run(box->get("key" + std::to_string(k))), expected(k));
}

TEST_F(CompactionTest, CompactionRunsByItselfOnceDeadEntriesPassTheThreshold) {
  auto box = store->openBox("counter");
  for (int i = 0; i < 1000; ++i) box->put("only", i);
  EXPECT_LT(box->deadEntries(), 64u);
  EXPECT_LT(box->fileSize(), 64u * 32u);
  EXPECT_EQ(box->get("only"), Value(999));

  // A rule of the caller decides when.
  auto custom = store->openBox("custom", {.compactWhen = [](size_t, size_t dead) { return dead >= 3; }});
  for (int i = 0; i < 3; ++i) custom->put("k", i);
  EXPECT_EQ(custom->deadEntries(), 2u);
  custom->put("k", 3);
  EXPECT_EQ(custom->deadEntries(), 0u);
}

TEST_F(CompactionTest, AFailedCompactionLeavesTheOldFileInUse) {
  auto box = store->openBox("tag", manual());
  overwrite(*box);
  auto before = readFileBytes(box->path());
  setFaultHook([](std::string_view op, const std::filesystem::path&) { return op == "rename" ? EIO : 0; });
  EXPECT_THROW(box->compact(), FileSystemError);
  setFaultHook(nullptr);
  EXPECT_EQ(readFileBytes(box->path()), before);
  EXPECT_FALSE(std::filesystem::exists(box->path().string() + ".compact"));
  for (int k = 0; k < 20; ++k) EXPECT_EQ(box->get("key" + std::to_string(k)), expected(k));
  box->put("still", "writable");
  box->compact();
  EXPECT_EQ(box->get("still"), Value("writable"));
}

TEST_F(CompactionTest, AFailedAutomaticCompactionDoesNotFailTheWrite) {
  auto box = store->openBox("auto");
  setFaultHook([](std::string_view op, const std::filesystem::path& p) {
    return op == "open" && p.string().ends_with(".compact") ? ENOSPC : 0;
  });
  for (int i = 0; i < 100; ++i) box->put("k", i);
  EXPECT_THAT(box->lastCompactionError(), HasSubstr("errno = 28"));
  setFaultHook(nullptr);
  EXPECT_EQ(box->get("k"), Value(99));
  for (int i = 0; i < 200; ++i) box->put("k", i);
  EXPECT_TRUE(box->lastCompactionError().empty());
  EXPECT_LT(box->deadEntries(), 64u);
}

// A process killed in the middle of a compaction leaves the old file whole; the next open uses it and removes the
// temporary file.
class CompactionCrashTest : public CompactionTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(CompactionCrashTest, KilledDuringCompactionTheOldFileIsIntact) {
  {
    auto box = store->openBox("day", manual());
    overwrite(*box);
  }
  store.reset();
  auto before = readFileBytes(dir.path / "day.hive");
  const std::string crashAt = GetParam();

  pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child only compacts, and dies at the chosen step; every path out of here is _exit.
    try {
      BoxStore s;
      s.init(dir.path);
      auto box = s.openBox("day", manual());
      int writes = 0;
      setFaultHook([&](std::string_view op, const std::filesystem::path& p) {
        if (!p.string().ends_with(".compact")) return 0;
        if (op == "write" && crashAt == "write" && ++writes == 2) ::raise(SIGKILL);
        if (op == crashAt && crashAt != "write") ::raise(SIGKILL);
        return 0;
      });
      box->compact();
    } catch (...) {
    }
    ::_exit(3);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child was not killed mid-compaction";

  EXPECT_EQ(readFileBytes(dir.path / "day.hive"), before);
  EXPECT_TRUE(std::filesystem::exists(dir.path / "day.hive.compact"));
  reopenStore();
  auto box = store->openBox("day", manual());
  EXPECT_EQ(box->openReport().damage, OpenReport::Damage::none);
  EXPECT_EQ(box->length(), 20u);
  for (int k = 0; k < 20; ++k) EXPECT_EQ(box->get("key" + std::to_string(k)), expected(k));
  EXPECT_FALSE(std::filesystem::exists(dir.path / "day.hive.compact"));
}

INSTANTIATE_TEST_SUITE_P(Steps, CompactionCrashTest, ::testing::Values("write", "fsync", "rename"));

}  // namespace
}  // namespace boxstore::testing
