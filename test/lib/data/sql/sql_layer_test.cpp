// The SQL layer under the app's database: raw connection, background connection (routing, transactions,
// opening), lazily opened executor.
#include <pthread.h>
#include <sqlite3.h>

#include <atomic>

#include <gtest/gtest.h>

#include "lib/data/sql/background_connection.h"
#include "lib/data/sql/lazy_executor.h"
#include "lib/data/sql/sql_context.h"
#include "test/lib/data/sql/sql_test_env.h"

namespace direra {
namespace {

using testing::ScratchDir;

template <class F>
std::exception_ptr thrownBy(F f) {
  try {
    f();
  } catch (...) {
    return std::current_exception();
  }
  return nullptr;
}

template <class E>
E errorOf(const std::exception_ptr& eptr) {
  try {
    std::rethrow_exception(eptr);
  } catch (const E& e) {
    return e;
  }
}

// The name of the thread that runs the statement, so a test can see where a statement was routed.
void threadName(sqlite3_context* ctx, int, sqlite3_value**) {
  char name[32] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  sqlite3_result_text(ctx, name, -1, SQLITE_TRANSIENT);
}

void setupWithThreadName(SqliteConnection& c) {
  c.execute("PRAGMA journal_mode = WAL;");
  c.execute("PRAGMA busy_timeout = 5000;");
  sqlite3_create_function(c.handle(), "thread_name", 0, SQLITE_UTF8, nullptr, threadName, nullptr, nullptr);
}

class CreateLog final : public QueryExecutorUser {
 public:
  void beforeOpen(SqliteConnection& c) override {
    c.execute("CREATE TABLE IF NOT EXISTS log (id INTEGER PRIMARY KEY, v TEXT NOT NULL UNIQUE)");
  }
};

class SqlLayer : public ::testing::Test {
 protected:
  std::shared_ptr<BackgroundConnection> start(int readers) {
    auto conn = BackgroundConnection::start(
        {.file = dir.path / "t.sqlite", .readPoolSize = readers, .setup = setupWithThreadName});
    loop.runUntil(conn->ensureOpen(std::make_shared<CreateLog>()));
    return conn;
  }
  std::string routedTo(QueryExecutor& e, const std::string& sql) {
    return loop.runUntil(e.runSelect(sql, {})).row(0).read<std::string>("t");
  }

  rt::EventLoop loop;
  ScratchDir dir;
};

TEST_F(SqlLayer, ValuesAreBoundNeverSpliced) {
  auto c = SqliteConnection::open(dir.path / "raw.sqlite");
  c->execute("CREATE TABLE t (k TEXT PRIMARY KEY, n INTEGER, r REAL, b BLOB, z TEXT)");
  std::string hostile = "x'); DROP TABLE t; --";
  c->execute("INSERT INTO t VALUES (?, ?, ?, ?, ?)", {hostile, int64_t{7}, 2.5, SqlBlob{1, 2, 3}, nullptr});
  auto row = c->select("SELECT * FROM t WHERE k = ?", {hostile}).row(0);
  EXPECT_EQ(row.read<std::string>("k"), hostile);
  EXPECT_EQ(row.read<int64_t>("n"), 7);
  EXPECT_EQ(row.read<bool>("n"), true);
  EXPECT_DOUBLE_EQ(row.read<double>("n"), 7.0);  // an INTEGER reads as a real
  EXPECT_EQ(row.read<SqlBlob>("b"), (SqlBlob{1, 2, 3}));
  EXPECT_FALSE(row.readNullable<std::string>("z"));
  EXPECT_THROW(row.read<std::string>("z"), SqlReadError);   // NULL as a value
  EXPECT_THROW(row.read<int64_t>("k"), SqlReadError);       // text as a number
  EXPECT_THROW(row.read<std::string>("missing"), SqlReadError);
}

TEST_F(SqlLayer, FailuresCarryCodeStatementAndValues) {
  auto c = SqliteConnection::open(dir.path / "raw.sqlite");
  c->execute("CREATE TABLE t (k TEXT PRIMARY KEY)");
  c->execute("INSERT INTO t VALUES (?)", {"a"});
  try {
    c->execute("INSERT INTO t VALUES (?)", {"a"});
    FAIL() << "expected a constraint failure";
  } catch (const SqliteException& e) {
    EXPECT_EQ(e.extendedResultCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    EXPECT_EQ(e.resultCode(), SQLITE_CONSTRAINT);
    EXPECT_EQ(e.causingStatement(), "INSERT INTO t VALUES (?)");
    ASSERT_TRUE(e.parametersToStatement());
    EXPECT_EQ(e.parametersToStatement()->size(), 1u);
  }
  // A statement that fails to prepare has no values to carry; two statements in one text are refused.
  auto syntax = errorOf<SqliteException>(thrownBy([&] { c->select("SELEC 1"); }));
  EXPECT_EQ(syntax.resultCode(), SQLITE_ERROR);
  EXPECT_FALSE(syntax.parametersToStatement());
  EXPECT_THROW(c->execute("DELETE FROM t; DROP TABLE t"), SqliteException);
  EXPECT_EQ(c->select("SELECT COUNT(*) AS n FROM t").row(0).read<int64_t>("n"), 1);
  EXPECT_THROW(c->execute("INSERT INTO t VALUES (?)", {}), SqliteException);  // too few values
}

TEST_F(SqlLayer, SelectsGoToReadersUnlessReturningOrInTransaction) {
  auto pooled = start(2);
  EXPECT_EQ(routedTo(*pooled, "SELECT thread_name() AS t").rfind("sql-reader", 0), 0u);
  EXPECT_EQ(routedTo(*pooled, "INSERT INTO log (v) VALUES ('r') RETURNING thread_name() AS t"), "sql-writer");
  auto tx = loop.runUntil(pooled->beginTransaction());
  EXPECT_EQ(routedTo(*tx, "SELECT thread_name() AS t"), "sql-writer");
  loop.runUntil(tx->send());
  loop.runUntil(pooled->close());

  ScratchDir other;
  auto single = BackgroundConnection::start(
      {.file = other.path / "t.sqlite", .readPoolSize = 0, .setup = setupWithThreadName});
  EXPECT_EQ(routedTo(*single, "SELECT thread_name() AS t"), "sql-writer");
}

TEST_F(SqlLayer, ReadersSeeWhatTheWriterCommitted) {
  auto conn = start(3);
  for (int i = 0; i < 50; ++i) {
    loop.runUntil(conn->runInsert("INSERT INTO log (v) VALUES (?)", {"v" + std::to_string(i)}));
    auto rs = loop.runUntil(conn->runSelect("SELECT COUNT(*) AS n FROM log", {}));
    ASSERT_EQ(rs.row(0).read<int64_t>("n"), i + 1);
  }
}

// Writer work issued while a transaction holds the writer runs after it, never inside it.
TEST_F(SqlLayer, TransactionHoldsTheWriter) {
  auto conn = start(1);
  auto tx = loop.runUntil(conn->beginTransaction());
  loop.runUntil(tx->runInsert("INSERT INTO log (v) VALUES ('a')", {}));
  auto outside = conn->runInsert("INSERT INTO log (v) VALUES ('b')", {});
  loop.runUntil(tx->runInsert("INSERT INTO log (v) VALUES ('c')", {}));
  EXPECT_FALSE(outside.isCompleted());
  loop.runUntil(tx->send());
  loop.runUntil(outside);
  auto rs = loop.runUntil(conn->runSelect("SELECT group_concat(v, '') AS t FROM (SELECT v FROM log ORDER BY id)", {}));
  EXPECT_EQ(rs.row(0).read<std::string>("t"), "acb");

  // Rolled back: nothing of it stays, and the writer is free again.
  auto rolled = loop.runUntil(conn->beginTransaction());
  loop.runUntil(rolled->runInsert("INSERT INTO log (v) VALUES ('d')", {}));
  auto nested = loop.runUntil(rolled->beginTransaction());
  loop.runUntil(nested->runInsert("INSERT INTO log (v) VALUES ('e')", {}));
  loop.runUntil(nested->rollback());  // the savepoint only
  loop.runUntil(rolled->rollback());
  EXPECT_THROW(loop.runUntil(rolled->runInsert("INSERT INTO log (v) VALUES ('f')", {})), rt::StateError);
  loop.runUntil(conn->runInsert("INSERT INTO log (v) VALUES ('g')", {}));
  rs = loop.runUntil(conn->runSelect("SELECT group_concat(v, '') AS t FROM (SELECT v FROM log ORDER BY id)", {}));
  EXPECT_EQ(rs.row(0).read<std::string>("t"), "acbg");
}

TEST_F(SqlLayer, TransactionDroppedWithoutEndingRollsBackAndFreesTheWriter) {
  auto conn = start(1);
  {
    auto tx = loop.runUntil(conn->beginTransaction());
    loop.runUntil(tx->runInsert("INSERT INTO log (v) VALUES ('lost')", {}));
  }
  loop.runUntil(conn->runInsert("INSERT INTO log (v) VALUES ('kept')", {}));
  auto rs = loop.runUntil(conn->runSelect("SELECT group_concat(v, '') AS t FROM log", {}));
  EXPECT_EQ(rs.row(0).read<std::string>("t"), "kept");
}

TEST_F(SqlLayer, BatchIsAllOrNothing) {
  auto conn = start(1);
  BatchedStatements ok;
  for (int i = 0; i < 3; ++i) ok.add("INSERT INTO log (v) VALUES (?)", {"b" + std::to_string(i)});
  loop.runUntil(conn->runBatched(ok));
  EXPECT_EQ(ok.statements.size(), 1u);

  BatchedStatements failing;
  failing.add("INSERT INTO log (v) VALUES (?)", {"new"});
  failing.add("INSERT INTO log (v) VALUES (?)", {"b0"});  // unique violation
  EXPECT_THROW(loop.runUntil(conn->runBatched(failing)), DriftRemoteException);
  auto rs = loop.runUntil(conn->runSelect("SELECT COUNT(*) AS n FROM log", {}));
  EXPECT_EQ(rs.row(0).read<int64_t>("n"), 3);
}

TEST_F(SqlLayer, WorkerErrorsArriveWrapped) {
  auto conn = start(1);
  auto f = conn->runSelect("SELECT * FROM nowhere", {});
  loop.runUntil(f.catchError([](std::exception_ptr) { return SqlResultSet{}; }));
  auto remote = errorOf<DriftRemoteException>(f.exception());
  EXPECT_EQ(errorOf<SqliteException>(remote.cause()).resultCode(), SQLITE_ERROR);
}

class Counting final : public QueryExecutorUser {
 public:
  explicit Counting(bool fail) : _fail(fail) {}
  void beforeOpen(SqliteConnection&) override {
    ++runs;
    if (_fail) throw std::runtime_error("migration step failed");
  }
  std::atomic<int> runs{0};

 private:
  bool _fail;
};

TEST_F(SqlLayer, SetUpFailureIsRetriedMigrationFailureIsKept) {
  auto setups = std::make_shared<std::atomic<int>>(0);
  auto flaky = BackgroundConnection::start({.file = dir.path / "a.sqlite", .readPoolSize = 0, .setup = [setups](SqliteConnection&) {
    if (++*setups == 1) throw std::runtime_error("pragma failed");
  }});
  auto user = std::make_shared<Counting>(false);
  EXPECT_THROW(loop.runUntil(flaky->ensureOpen(user)), DriftRemoteException);
  loop.runUntil(flaky->ensureOpen(user));
  EXPECT_EQ(*setups, 2);
  EXPECT_EQ(user->runs, 1);

  auto broken = BackgroundConnection::start({.file = dir.path / "b.sqlite", .readPoolSize = 0});
  auto failing = std::make_shared<Counting>(true);
  // Statements that arrive meanwhile share the one opening.
  auto first = broken->ensureOpen(failing);
  auto second = broken->ensureOpen(failing);
  EXPECT_THROW(loop.runUntil(first), DriftRemoteException);
  EXPECT_THROW(loop.runUntil(second), DriftRemoteException);
  auto later = broken->ensureOpen(failing);
  EXPECT_THROW(loop.runUntil(later), DriftRemoteException);
  EXPECT_EQ(first.exception(), later.exception());
  EXPECT_EQ(failing->runs, 1);
}

TEST_F(SqlLayer, LazyExecutorOpensOnceAndKeepsAFailedOpening) {
  int opened = 0;
  auto lazy = LazyExecutor::create([&]() -> rt::Future<std::shared_ptr<QueryExecutor>> {
    ++opened;
    return rt::Future<std::shared_ptr<QueryExecutor>>::value(
        BackgroundConnection::start({.file = dir.path / "l.sqlite", .readPoolSize = 1}));
  });
  auto a = lazy->runSelect("SELECT 1 AS one", {});
  auto b = lazy->runSelect("SELECT 2 AS two", {});
  EXPECT_EQ(loop.runUntil(a).row(0).read<int64_t>("one"), 1);
  EXPECT_EQ(loop.runUntil(b).row(0).read<int64_t>("two"), 2);
  EXPECT_EQ(opened, 1);

  int attempts = 0;
  auto failed = LazyExecutor::create([&]() -> rt::Future<std::shared_ptr<QueryExecutor>> {
    ++attempts;
    return rt::Future<std::shared_ptr<QueryExecutor>>::error(std::runtime_error("no documents folder"));
  });
  EXPECT_THROW(loop.runUntil(failed->runSelect("SELECT 1", {})), std::runtime_error);
  EXPECT_THROW(loop.runUntil(failed->runCustom("SELECT 1", {})), std::runtime_error);
  EXPECT_EQ(attempts, 1);
}

}  // namespace
}  // namespace direra
