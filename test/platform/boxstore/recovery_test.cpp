#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "platform/boxstore/fault_injection.h"
#include "test/platform/boxstore/box_test_support.h"

namespace boxstore::testing {
namespace {

using ::testing::HasSubstr;

class RecoveryTest : public BoxStoreTest, public ::testing::WithParamInterface<bool> {
 protected:
  std::shared_ptr<BoxBase> open(const std::string& name) {
    if (GetParam()) return store->openLazyBox(name);
    return store->openBox(name);
  }
  std::filesystem::path file(const std::string& name) { return dir.path / (name + ".hive"); }
  void writeRecords(const std::string& name, int n) {
    auto box = store->openBox(name);
    for (int i = 0; i < n; ++i) box->put(i, "record " + std::to_string(i));
    box->close();
  }
};

TEST_P(RecoveryTest, ATornLastEntryIsDroppedTheFileShrinksAndLaterWritesSurvive) {
  const int n = 20;
  writeRecords("bullet", n);
  auto full = readFileBytes(file("bullet"));
  cutTail(full, 3);
  writeFileBytes(file("bullet"), full);

  auto box = open("bullet");
  EXPECT_EQ(box->length(), n - 1u);
  EXPECT_FALSE(box->containsKey(n - 1));
  const auto& report = box->openReport();
  EXPECT_EQ(report.damage, OpenReport::Damage::tornTail);
  EXPECT_EQ(report.bytesBefore, full.size());
  EXPECT_LT(report.bytesAfter, report.bytesBefore);
  EXPECT_EQ(std::filesystem::file_size(file("bullet")), report.bytesAfter);
  EXPECT_TRUE(report.keptAside.empty());  // a torn last write is what a crash leaves: no copy needed

  box->put("after", "survives");
  reopenStore();
  auto again = open("bullet");
  EXPECT_EQ(again->length(), static_cast<size_t>(n));
  EXPECT_EQ(again->openReport().damage, OpenReport::Damage::none);
  EXPECT_TRUE(again->containsKey("after"));
}

TEST_P(RecoveryTest, AFileOfRandomBytesOpensEmptyAndIsKeptAside) {
  std::mt19937 rng(42);
  std::vector<uint8_t> junk(5000);
  for (auto& b : junk) b = static_cast<uint8_t>(rng());
  writeFileBytes(file("tag"), junk);

  auto box = open("tag");
  EXPECT_TRUE(box->isEmpty());
  const auto& report = box->openReport();
  EXPECT_EQ(report.damage, OpenReport::Damage::unreadableFile);
  EXPECT_EQ(report.droppedBytes, junk.size());
  EXPECT_THAT(report.detail, HasSubstr("not a box file"));
  ASSERT_FALSE(report.keptAside.empty());
  EXPECT_EQ(readFileBytes(report.keptAside), junk);
  box->put("k", 1);
  EXPECT_EQ(box->length(), 1u);
}

TEST_P(RecoveryTest, DamageBeforeTheEndKeepsACopyOfTheWholeFileBeforeCuttingIt) {
  writeRecords("day", 20);
  auto original = readFileBytes(file("day"));
  auto damaged = original;
  auto at = std::string(damaged.begin(), damaged.end()).find("record 5");
  ASSERT_NE(at, std::string::npos);
  damaged[at + 2] ^= 0x20;
  writeFileBytes(file("day"), damaged);

  auto box = open("day");
  EXPECT_EQ(box->length(), 5u);  // records 0 to 4 come before the damage
  const auto& report = box->openReport();
  EXPECT_EQ(report.damage, OpenReport::Damage::damagedEntries);
  ASSERT_FALSE(report.keptAside.empty());
  EXPECT_EQ(readFileBytes(report.keptAside), damaged);
  EXPECT_LT(std::filesystem::file_size(file("day")), damaged.size());
}

// One flipped bit in a middle frame's length can make it reach past the end of the file, which looks like a
// write cut short. Whole frames after it show it is not: the file is damaged, so a copy must be kept.
TEST_P(RecoveryTest, AMiddleFrameWhoseLengthLiesKeepsACopyAndEveryFrameBeforeIt) {
  writeRecords("lying", 20);
  const auto original = readFileBytes(file("lying"));
  // Frames: u32 body length, u32 checksum, body; each put above is one frame.
  std::vector<size_t> frameAt;
  for (size_t pos = 32; pos < original.size();) {
    frameAt.push_back(pos);
    uint32_t len;
    std::memcpy(&len, original.data() + pos, 4);
    pos += 8 + len;
  }
  ASSERT_EQ(frameAt.size(), 20u);
  const size_t at = frameAt[7];
  uint32_t len;
  std::memcpy(&len, original.data() + at, 4);
  const struct {
    const char* name;
    uint32_t length;
  } lies[] = {
      {"one high bit flipped", len | (1u << 20)},
      {"ends exactly at the end of the file", static_cast<uint32_t>(original.size() - at - 8)},
  };
  for (const auto& lie : lies) {
    SCOPED_TRACE(lie.name);
    auto damaged = original;
    std::memcpy(damaged.data() + at, &lie.length, 4);
    writeFileBytes(file("lying"), damaged);

    auto box = open("lying");
    EXPECT_EQ(box->length(), 7u);  // records 0 to 6 come before the damage
    const auto& report = box->openReport();
    EXPECT_EQ(report.damage, OpenReport::Damage::damagedEntries);
    ASSERT_FALSE(report.keptAside.empty());
    EXPECT_EQ(readFileBytes(report.keptAside), damaged);
    EXPECT_THAT(report.detail, HasSubstr("whole frames after it"));
    box->close();
  }
}

TEST_P(RecoveryTest, ABatchIsAllOrNothing) {
  {
    auto box = store->openBox("batch");
    box->put("before", 0);
    box->putAll({{"a", 1}, {"b", 2}, {"c", 3}});
    box->close();
  }
  auto full = readFileBytes(file("batch"));
  // Cut the batch anywhere inside its frame: none of it may appear.
  for (size_t cut : {size_t{1}, size_t{8}, size_t{20}}) {
    auto torn = full;
    cutTail(torn, cut);
    writeFileBytes(file("batch"), torn);
    auto box = open("batch");
    EXPECT_EQ(box->length(), 1u) << "cut " << cut;
    EXPECT_TRUE(box->containsKey("before"));
    box->close();
  }
}

TEST_P(RecoveryTest, AnEmptyFileOpensAsANewBox) {
  writeFileBytes(file("empty"), {});
  auto box = open("empty");
  EXPECT_TRUE(box->isEmpty());
  EXPECT_TRUE(box->openReport().created);
  EXPECT_EQ(box->openReport().damage, OpenReport::Damage::none);
}

INSTANTIATE_TEST_SUITE_P(RegularAndLazy, RecoveryTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "lazy" : "regular"; });

class FileErrorTest : public BoxStoreTest {
 protected:
  ~FileErrorTest() override { setFaultHook(nullptr); }
};

TEST_F(FileErrorTest, AFullDiskKeepsErrnoInTheErrorAndChangesNothing) {
  auto box = store->openBox("settings");
  box->put("kept", 1);
  auto size = std::filesystem::file_size(box->path());
  setFaultHook([](std::string_view op, const std::filesystem::path&) { return op == "write" ? ENOSPC : 0; });
  try {
    box->put("lost", 2);
    FAIL() << "the write succeeded";
  } catch (const FileSystemError& e) {
    EXPECT_EQ(e.osError(), 28);
    EXPECT_THAT(e.what(), HasSubstr("errno = 28"));
    EXPECT_EQ(e.path(), box->path());
  }
  setFaultHook(nullptr);
  EXPECT_FALSE(box->containsKey("lost"));
  EXPECT_EQ(std::filesystem::file_size(box->path()), size);
  box->put("next", 3);
  reopenStore();
  auto again = store->openBox("settings");
  EXPECT_EQ(again->openReport().damage, OpenReport::Damage::none);
  EXPECT_EQ(again->length(), 2u);
}

TEST_F(FileErrorTest, APartialWriteIsCutOffSoTheLogStaysWhole) {
  auto box = store->openBox("partial");
  box->put("kept", 1);
  auto size = std::filesystem::file_size(box->path());

  // A real short write: the file-size limit lets part of the frame reach the file, then fails with EFBIG.
  auto previous = ::signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  ::getrlimit(RLIMIT_FSIZE, &old);
  rlimit small = old;
  small.rlim_cur = size + 100;
  ::setrlimit(RLIMIT_FSIZE, &small);
  int osError = 0;
  try {
    box->put("big", std::string(10000, 'x'));
  } catch (const FileSystemError& e) {
    osError = e.osError();
  }
  ::setrlimit(RLIMIT_FSIZE, &old);
  ::signal(SIGXFSZ, previous);

  EXPECT_EQ(osError, EFBIG);
  EXPECT_EQ(std::filesystem::file_size(box->path()), size);
  box->put("after", 2);
  reopenStore();
  auto again = store->openBox("partial");
  EXPECT_EQ(again->openReport().damage, OpenReport::Damage::none);
  EXPECT_EQ(again->length(), 2u);
}

TEST_F(FileErrorTest, TooManyOpenFilesKeepsErrno24) {
  rlimit old{};
  ::getrlimit(RLIMIT_NOFILE, &old);
  // The kernel hands out the lowest free descriptor; a limit at that number leaves no room for another.
  int lowestFree = ::open("/dev/null", O_RDONLY);
  ASSERT_GE(lowestFree, 0);
  ::close(lowestFree);
  rlimit tight = old;
  tight.rlim_cur = static_cast<rlim_t>(lowestFree);
  ::setrlimit(RLIMIT_NOFILE, &tight);
  int osError = 0;
  try {
    store->openBox("files");
  } catch (const FileSystemError& e) {
    osError = e.osError();
  }
  ::setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(osError, 24);
  EXPECT_NO_THROW(store->openBox("files"));
}

}  // namespace
}  // namespace boxstore::testing
