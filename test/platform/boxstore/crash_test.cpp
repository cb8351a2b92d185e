// A child process writes to a box in a loop and is killed with SIGKILL at a random moment, again and again on the
// same box. After each kill, every write whose call had returned must be there, and nothing else may be lost.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "test/platform/boxstore/box_test_support.h"

namespace boxstore::testing {
namespace {

// Operation i of the writer, deterministic so the parent can replay it: single puts that overwrite (so automatic
// compaction runs, and can be killed too), batches, and deletes. Values are up to 16 kB so that writes can tear.
std::string payload(int i) {
  size_t size = static_cast<size_t>(i) * 7919 % 16000 + 1;
  return std::to_string(i) + ":" + std::string(size, static_cast<char>('a' + i % 26));
}

std::string batchKey(int i, int j) { return "batch" + std::to_string(i % 40) + "-" + std::to_string(j); }

struct Model {
  std::map<BoxKey, Value> entries;
  void apply(int i) {
    switch (i % 10) {
      case 3:
        for (int j = 0; j < 3; ++j) entries.insert_or_assign(BoxKey(batchKey(i, j)), Value(payload(i + j)));
        break;
      case 7: entries.erase(BoxKey((i - 5) % 120)); break;
      default: entries.insert_or_assign(BoxKey(i % 120), Value(payload(i))); break;
    }
  }
};

void applyToBox(Box& box, int i) {
  switch (i % 10) {
    case 3: {
      std::vector<std::pair<BoxKey, Value>> batch;
      for (int j = 0; j < 3; ++j) batch.emplace_back(batchKey(i, j), payload(i + j));
      box.putAll(std::move(batch));
      break;
    }
    case 7: box.deleteKey((i - 5) % 120); break;
    default: box.put(i % 120, payload(i)); break;
  }
}

[[noreturn]] void runWriter(const std::filesystem::path& dir, int ackFd, int firstOp) {
  try {
    BoxStore store;
    store.init(dir);
    auto box = store.openBox("journal");
    for (int i = firstOp; i < firstOp + 100000; ++i) {
      applyToBox(*box, i);
      if (::write(ackFd, &i, sizeof i) != sizeof i) ::_exit(4);  // the call returned: tell the parent
    }
  } catch (...) {
    ::_exit(5);
  }
  ::_exit(0);
}

TEST(CrashTest, EveryReturnedWriteSurvivesSigkillAndOnlyATornTailIsLost) {
  TempDir dir;
  std::mt19937 rng(20240115);
  Model applied;  // the model after every operation known to be in the box
  int nextOp = 0;
  int tornTails = 0;

  for (int round = 0; round < 25; ++round) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(fds[0]);
      runWriter(dir.path, fds[1], nextOp);
    }
    ::close(fds[1]);

    // Let the child get a random number of writes done, then kill it wherever it is.
    int target = std::uniform_int_distribution<int>(1, 200)(rng);
    int lastAcked = nextOp - 1;
    int received = 0;
    bool killed = false;
    for (;;) {
      if (!killed && received >= target) {
        ::kill(child, SIGKILL);
        killed = true;
      }
      pollfd p{fds[0], POLLIN, 0};
      int ready = ::poll(&p, 1, 10000);
      ASSERT_GT(ready, 0) << "the writer stopped answering";
      int op;
      ssize_t n = ::read(fds[0], &op, sizeof op);
      if (n == 0) break;  // the child is gone and the pipe is drained
      ASSERT_EQ(n, static_cast<ssize_t>(sizeof op));
      EXPECT_EQ(op, lastAcked + 1);
      lastAcked = op;
      ++received;
    }
    ::close(fds[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer ended on its own: " << status;

    // Every acknowledged operation is in; the one after it may or may not have made it.
    Model acked = applied;
    for (int i = nextOp; i <= lastAcked; ++i) acked.apply(i);
    Model withNext = acked;
    withNext.apply(lastAcked + 1);

    BoxStore store;
    store.init(dir.path);
    auto box = store.openBox("journal");
    const auto& report = box->openReport();
    ASSERT_TRUE(report.damage == OpenReport::Damage::none || report.damage == OpenReport::Damage::tornTail)
        << report.detail;
    if (report.damage == OpenReport::Damage::tornTail) ++tornTails;
    auto found = box->toMap();
    if (found == withNext.entries) {
      applied = withNext;
      nextOp = lastAcked + 2;
    } else {
      ASSERT_TRUE(found == acked.entries) << "round " << round << ": the box is neither the acknowledged state nor "
                                          << "that plus the write in flight (" << found.size() << " entries, "
                                          << acked.entries.size() << " expected)";
      applied = acked;
      nextOp = lastAcked + 1;
    }
  }
  // Not asserted (timing decides), but useful when reading a run: how often a kill landed inside a write.
  RecordProperty("torn_tails", tornTails);
}

}  // namespace
}  // namespace boxstore::testing
