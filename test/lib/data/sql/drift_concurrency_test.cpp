// Readers on their own threads while the writer writes: no statement may fail as busy or locked. Runs for
// DIRERA_SQL_STRESS_SECONDS seconds (2 by default; the acceptance run uses 10).
#include <cstdlib>

#include <gtest/gtest.h>

#include "lib/data/sql/direra_drift_database.h"
#include "lib/data/sql/drift_gate.h"
#include "platform/runtime/clock.h"
#include "test/lib/data/sql/sql_test_env.h"

namespace direra {
namespace {

struct StressStats {
  int64_t reads = 0;
  int64_t writes = 0;
  std::vector<std::string> errors;
};

int64_t stressMicros() {
  const char* env = std::getenv("DIRERA_SQL_STRESS_SECONDS");
  double seconds = env ? std::atof(env) : 2.0;
  return static_cast<int64_t>(seconds * 1'000'000);
}

rt::Future<void> writerLoop(std::shared_ptr<DireraDriftDatabase> db, int64_t until, std::shared_ptr<StressStats> stats) {
  int64_t n = 0;
  while (rt::clock().monotonicMicros() < until && stats->errors.empty()) {
    try {
      // Alternately a transaction of several upserts and a single upsert.
      BatchedStatements batch;
      for (int i = 0; i < 10; ++i, ++n) {
        db->driftMetadataTable().addUpsert(batch, DriftMetadataRow{"key" + std::to_string(n % 5000), std::to_string(n)});
      }
      co_await db->batch(std::move(batch));
      DriftMetadataRow single{"single", std::to_string(n)};
      co_await db->driftMetadataTable().insertOnConflictUpdate(*db, single);
      stats->writes += 11;
    } catch (...) {
      stats->errors.push_back("writer: " + rt::describeError(std::current_exception()));
    }
  }
}

rt::Future<void> readerLoop(std::shared_ptr<DireraDriftDatabase> db, int64_t until, int id,
                            std::shared_ptr<StressStats> stats) {
  int64_t n = id;
  while (rt::clock().monotonicMicros() < until && stats->errors.empty()) {
    try {
      SqlArgs key{"key" + std::to_string(n++ % 5000)};
      co_await db->driftMetadataTable().getByKey(*db, std::move(key));
      co_await db->customSelect("SELECT COUNT(*) AS n, MAX(value) AS m FROM drift_metadata");
      stats->reads += 2;
    } catch (...) {
      stats->errors.push_back("reader: " + rt::describeError(std::current_exception()));
    }
  }
}

TEST(DriftConcurrency, EightReadersAndAWriterNeverMeetALock) {
  testing::ScratchDir dir;
  rt::EventLoop loop;  // real time
  // The pool of the layer is not clamped; the gate's is (to 4).
  auto db = std::make_shared<DireraDriftDatabase>(openDireraDriftExecutor(dir.path / "stress.sqlite", 8));
  loop.runUntil(db->ensureOpen());

  auto stats = std::make_shared<StressStats>();
  int64_t until = rt::clock().monotonicMicros() + stressMicros();
  std::vector<rt::Future<void>> work{writerLoop(db, until, stats)};
  for (int i = 0; i < 8; ++i) work.push_back(readerLoop(db, until, i, stats));
  loop.runUntil(rt::wait(work));

  EXPECT_TRUE(stats->errors.empty()) << stats->errors.front();
  EXPECT_GT(stats->writes, 0);
  EXPECT_GT(stats->reads, 0);
  GTEST_LOG_(INFO) << stats->reads << " reads and " << stats->writes << " row writes in "
                   << stressMicros() / 1'000'000.0 << " s";
  // Every read saw committed data; the file holds what the writer wrote.
  auto count = loop.runUntil(db->driftMetadataTable().count(*db));
  EXPECT_EQ(count, std::min<int64_t>(stats->writes / 11 * 10, 5000) + 1);
  loop.runUntil(db->close());
}

}  // namespace
}  // namespace direra
