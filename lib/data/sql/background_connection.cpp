#include "lib/data/sql/background_connection.h"

#include <pthread.h>

#include <algorithm>
#include <cctype>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/runtime/zone.h"

namespace direra {

namespace detail {

// One thread's connection, opened on first use and confined to that thread.
struct SqlWorkerSlot {
  const BackgroundConnectionOptions* options = nullptr;
  std::unique_ptr<SqliteConnection> connection;

  SqliteConnection& open() {
    if (!connection) {
      auto fresh = SqliteConnection::open(options->file);
      // A failing set-up drops `fresh`, which releases the handle.
      if (options->setup) options->setup(*fresh);
      connection = std::move(fresh);
    }
    return *connection;
  }
};

// Threads draining one first-come job queue; each thread owns a slot.
class SqlWorkerGroup {
 public:
  using Job = std::function<void(SqlWorkerSlot&)>;

  SqlWorkerGroup(const BackgroundConnectionOptions& options, int threads, const std::string& name) {
    for (int i = 0; i < threads; ++i) {
      auto slot = std::make_unique<SqlWorkerSlot>();
      slot->options = &options;
      _slots.push_back(std::move(slot));
    }
    try {
      for (int i = 0; i < threads; ++i) {
        SqlWorkerSlot* slot = _slots[i].get();
        std::string threadName = threads == 1 ? name : name + "-" + std::to_string(i);
        _threads.emplace_back([this, slot, threadName] {
          pthread_setname_np(pthread_self(), threadName.substr(0, 15).c_str());
          work(*slot);
        });
      }
    } catch (...) {
      stop();
      throw;
    }
  }
  ~SqlWorkerGroup() { stop(); }

  // False once the group has stopped: the job is dropped.
  bool submit(Job job) {
    {
      std::lock_guard lock(_mutex);
      if (_stopping) return false;
      _jobs.push_back(std::move(job));
    }
    _wake.notify_one();
    return true;
  }

  // Lets the queued jobs finish, then closes the connections and joins the threads.
  void stop() {
    {
      std::lock_guard lock(_mutex);
      _stopping = true;
    }
    _wake.notify_all();
    for (auto& t : _threads) {
      if (t.joinable()) t.join();
    }
    _threads.clear();
  }

 private:
  void work(SqlWorkerSlot& slot) {
    for (;;) {
      Job job;
      {
        std::unique_lock lock(_mutex);
        _wake.wait(lock, [this] { return _stopping || !_jobs.empty(); });
        if (_jobs.empty()) break;
        job = std::move(_jobs.front());
        _jobs.pop_front();
      }
      job(slot);
    }
    slot.connection.reset();  // closed on the thread that used it
  }

  std::mutex _mutex;
  std::condition_variable _wake;
  std::deque<Job> _jobs;
  bool _stopping = false;
  std::vector<std::unique_ptr<SqlWorkerSlot>> _slots;
  std::vector<std::thread> _threads;
};

}  // namespace detail

bool selectNeedsWriter(std::string_view sql) {
  static constexpr std::string_view kReturning = "RETURNING";
  auto it = std::search(sql.begin(), sql.end(), kReturning.begin(), kReturning.end(), [](char a, char b) {
    return std::toupper(static_cast<unsigned char>(a)) == b;
  });
  return it != sql.end();
}

template <class R>
rt::Future<R> BackgroundConnection::post(detail::SqlWorkerGroup& group, std::function<R(SqliteConnection&)> work) {
  rt::EventLoop& loop = rt::currentLoop();
  rt::Completer<R> completer;
  auto channel = loop.channel();
  auto zone = rt::Zone::current();
  rt::EventLoop* loopPtr = &loop;
  loop.retainExternal();
  bool accepted = group.submit([work = std::move(work), completer, channel, zone, loopPtr](detail::SqlWorkerSlot& slot) {
    std::function<void()> deliver;
    try {
      SqliteConnection& connection = slot.open();
      if constexpr (std::is_void_v<R>) {
        work(connection);
        deliver = [completer, loopPtr] {
          loopPtr->releaseExternal();
          completer.complete();
        };
      } else {
        auto value = std::make_shared<R>(work(connection));
        deliver = [completer, value, loopPtr] {
          loopPtr->releaseExternal();
          completer.complete(std::move(*value));
        };
      }
    } catch (...) {
      auto error = std::make_exception_ptr(DriftRemoteException(std::current_exception()));
      deliver = [completer, error, loopPtr] {
        loopPtr->releaseExternal();
        completer.completeError(error);
      };
    }
    // A loop that is gone drops the post; nothing here touches it.
    channel->post(rt::Task{std::move(deliver), zone});
  });
  if (!accepted) {
    loop.releaseExternal();
    completer.completeError(rt::StateError("the database connection is closed"));
  }
  return completer.future();
}

template <class R>
rt::Future<R> BackgroundConnection::toWriter(std::function<R(SqliteConnection&)> work) {
  if (_closed) return rt::Future<R>::error(rt::StateError("the database connection is closed"));
  if (!_writerHeld) return post<R>(*_writer, std::move(work));
  rt::Completer<R> completer;
  _writerWaiting.push_back([self = shared_from_this(), completer, work = std::move(work)](bool closed) mutable {
    if (closed) {
      completer.completeError(rt::StateError("the database connection is closed"));
    } else {
      completer.completeWith(self->post<R>(*self->_writer, std::move(work)));
    }
  });
  return completer.future();
}

std::shared_ptr<BackgroundConnection> BackgroundConnection::start(BackgroundConnectionOptions options) {
  auto conn = std::shared_ptr<BackgroundConnection>(new BackgroundConnection(std::move(options)));
  conn->_options.readPoolSize = std::max(0, conn->_options.readPoolSize);
  conn->_writer = std::make_unique<detail::SqlWorkerGroup>(conn->_options, 1, "sql-writer");
  if (conn->_options.readPoolSize > 0) {
    conn->_readers = std::make_unique<detail::SqlWorkerGroup>(conn->_options, conn->_options.readPoolSize, "sql-reader");
  }
  return conn;
}

BackgroundConnection::BackgroundConnection(BackgroundConnectionOptions options) : _options(std::move(options)) {}

BackgroundConnection::~BackgroundConnection() { stopThreads(); }

void BackgroundConnection::stopThreads() {
  if (_readers) _readers->stop();
  if (_writer) _writer->stop();
}

rt::Future<void> BackgroundConnection::ensureOpen(std::shared_ptr<QueryExecutorUser> user) {
  if (_open) return rt::Future<void>::value();
  if (_migrationError) return rt::Future<void>::error(_migrationError);
  if (_closed) return rt::Future<void>::error(rt::StateError("the database connection is closed"));
  if (!_opening) _opening = openWriter(shared_from_this(), std::move(user));
  return *_opening;
}

rt::Future<void> BackgroundConnection::openWriter(std::shared_ptr<BackgroundConnection> self,
                                                  std::shared_ptr<QueryExecutorUser> user) {
  // A migration failure is told apart from a failure to open the file: only the first is kept.
  auto migrationFailed = std::make_shared<bool>(false);
  // Lambdas are kept out of co_await expressions: g++ 12 destroys a closure temporary there twice.
  std::function<void(SqliteConnection&)> migrate = [user, migrationFailed](SqliteConnection& writer) {
    if (!user) return;
    try {
      user->beforeOpen(writer);
    } catch (...) {
      *migrationFailed = true;
      throw;
    }
  };
  try {
    co_await self->post<void>(*self->_writer, std::move(migrate));
  } catch (...) {
    self->_opening.reset();
    if (*migrationFailed) self->_migrationError = std::current_exception();
    throw;
  }
  self->_opening.reset();
  self->_open = true;
}

rt::Future<SqlResultSet> BackgroundConnection::runSelect(std::string sql, SqlArgs args) {
  bool onReader = _readers && !selectNeedsWriter(sql);
  auto work = [sql = std::move(sql), args = std::move(args)](SqliteConnection& c) { return c.select(sql, args); };
  if (onReader) {
    if (_closed) return rt::Future<SqlResultSet>::error(rt::StateError("the database connection is closed"));
    return post<SqlResultSet>(*_readers, std::move(work));
  }
  return toWriter<SqlResultSet>(std::move(work));
}

rt::Future<int64_t> BackgroundConnection::runInsert(std::string sql, SqlArgs args) {
  return toWriter<int64_t>([sql = std::move(sql), args = std::move(args)](SqliteConnection& c) {
    c.execute(sql, args);
    return c.lastInsertRowId();
  });
}

rt::Future<int64_t> BackgroundConnection::runUpdate(std::string sql, SqlArgs args) {
  return toWriter<int64_t>([sql = std::move(sql), args = std::move(args)](SqliteConnection& c) {
    c.execute(sql, args);
    return c.changes();
  });
}

rt::Future<int64_t> BackgroundConnection::runDelete(std::string sql, SqlArgs args) {
  return runUpdate(std::move(sql), std::move(args));
}

rt::Future<void> BackgroundConnection::runCustom(std::string sql, SqlArgs args) {
  return toWriter<void>([sql = std::move(sql), args = std::move(args)](SqliteConnection& c) { c.execute(sql, args); });
}

namespace {

void runBatchOn(SqliteConnection& c, const BatchedStatements& batch) {
  bool own = !c.inTransaction();
  if (own) c.execute("BEGIN IMMEDIATE");
  try {
    for (const auto& run : batch.arguments) c.execute(batch.statements.at(run.statementIndex), run.arguments);
    if (own) c.execute("COMMIT");
  } catch (...) {
    if (own && c.inTransaction()) {
      try {
        c.execute("ROLLBACK");
      } catch (...) {
      }
    }
    throw;
  }
}

}  // namespace

rt::Future<void> BackgroundConnection::runBatched(BatchedStatements batch) {
  return toWriter<void>([batch = std::move(batch)](SqliteConnection& c) { runBatchOn(c, batch); });
}

// A transaction, savepoint or exclusive section on the writer. Its statements bypass the writer's queue
// of waiting work, which it holds until it ends.
class BackgroundTransaction final : public TransactionExecutor {
 public:
  struct Kind {
    std::string begin;                  // empty: no statement
    std::string commit;                 // empty: no statement
    std::vector<std::string> rollback;  // run in order
    bool releasesWriter = false;
    bool exclusive = false;
    int savepointDepth = 0;
  };

  static Kind topLevel(bool releasesWriter) {
    return {"BEGIN IMMEDIATE", "COMMIT", {"ROLLBACK"}, releasesWriter, false, 0};
  }
  static Kind exclusiveSection() { return {"", "", {}, true, true, 0}; }
  static Kind savepoint(int depth) {
    std::string name = "s" + std::to_string(depth);
    return {"SAVEPOINT " + name, "RELEASE " + name, {"ROLLBACK TO " + name, "RELEASE " + name}, false, false, depth};
  }

  BackgroundTransaction(std::shared_ptr<BackgroundConnection> conn, Kind kind)
      : _conn(std::move(conn)), _kind(std::move(kind)) {}

  ~BackgroundTransaction() override {
    // Dropped without commit or rollback: roll back, so the writer is not held forever.
    if (_done || !rt::EventLoop::current()) return;
    auto conn = _conn;
    bool releases = _kind.releasesWriter;
    conn->post<void>(*conn->_writer, [statements = _kind.rollback](SqliteConnection& c) { runRollback(c, statements); })
        .whenComplete([conn, releases] {
          if (releases) conn->releaseWriter();
        })
        .ignore();
  }

  bool isExclusiveSection() const override { return _kind.exclusive; }
  const Kind& kind() const { return _kind; }
  void markDone() { _done = true; }

  rt::Future<void> ensureOpen(std::shared_ptr<QueryExecutorUser>) override { return rt::Future<void>::value(); }
  rt::Future<SqlResultSet> runSelect(std::string sql, SqlArgs args) override {
    return run<SqlResultSet>([sql = std::move(sql), args = std::move(args)](SqliteConnection& c) {
      return c.select(sql, args);
    });
  }
  rt::Future<int64_t> runInsert(std::string sql, SqlArgs args) override {
    return run<int64_t>([sql = std::move(sql), args = std::move(args)](SqliteConnection& c) {
      c.execute(sql, args);
      return c.lastInsertRowId();
    });
  }
  rt::Future<int64_t> runUpdate(std::string sql, SqlArgs args) override {
    return run<int64_t>([sql = std::move(sql), args = std::move(args)](SqliteConnection& c) {
      c.execute(sql, args);
      return c.changes();
    });
  }
  rt::Future<int64_t> runDelete(std::string sql, SqlArgs args) override {
    return runUpdate(std::move(sql), std::move(args));
  }
  rt::Future<void> runCustom(std::string sql, SqlArgs args) override {
    return run<void>([sql = std::move(sql), args = std::move(args)](SqliteConnection& c) { c.execute(sql, args); });
  }
  rt::Future<void> runBatched(BatchedStatements batch) override {
    return run<void>([batch = std::move(batch)](SqliteConnection& c) { runBatchOn(c, batch); });
  }
  rt::Future<std::shared_ptr<TransactionExecutor>> beginTransaction() override {
    // Inside an exclusive section a transaction begins for real; inside a transaction it is a savepoint.
    Kind child = _kind.exclusive ? topLevel(false) : savepoint(_kind.savepointDepth + 1);
    return begin(_conn, std::move(child), this);
  }
  rt::Future<std::shared_ptr<TransactionExecutor>> beginExclusive() override {
    return rt::Future<std::shared_ptr<TransactionExecutor>>::error(
        rt::StateError("an exclusive section cannot begin inside a transaction or another section"));
  }
  rt::Future<void> send() override { return finish(true); }
  rt::Future<void> rollback() override { return finish(false); }
  rt::Future<void> close() override {
    return rt::Future<void>::error(rt::StateError("a transaction cannot close the database"));
  }

  // Runs the kind's begin statement on the writer; the transaction is handed out once it succeeded.
  static rt::Future<std::shared_ptr<TransactionExecutor>> begin(std::shared_ptr<BackgroundConnection> conn, Kind kind,
                                                                const BackgroundTransaction* parent) {
    if (parent && parent->_done) throw rt::StateError("the transaction has already ended");
    auto tx = std::make_shared<BackgroundTransaction>(conn, kind);
    if (!kind.begin.empty()) {
      std::function<void(SqliteConnection&)> beginWork = [sql = kind.begin](SqliteConnection& c) { c.execute(sql); };
      try {
        co_await conn->post<void>(*conn->_writer, std::move(beginWork));
      } catch (...) {
        tx->_done = true;
        if (kind.releasesWriter) conn->releaseWriter();
        throw;
      }
    }
    co_return tx;
  }

 private:
  template <class R>
  rt::Future<R> run(std::function<R(SqliteConnection&)> work) {
    if (_done) return rt::Future<R>::error(rt::StateError("the transaction has already ended"));
    return _conn->post<R>(*_conn->_writer, std::move(work));
  }

  static void runRollback(SqliteConnection& c, const std::vector<std::string>& statements) {
    for (const auto& sql : statements) {
      if (sql == "ROLLBACK" && !c.inTransaction()) continue;
      c.execute(sql);
    }
  }

  rt::Future<void> finish(bool commit) {
    if (_done) return rt::Future<void>::error(rt::StateError("the transaction has already ended"));
    _done = true;
    auto conn = _conn;
    bool releases = _kind.releasesWriter;
    auto work = [commit, kind = _kind](SqliteConnection& c) {
      if (!commit) {
        runRollback(c, kind.rollback);
        return;
      }
      if (kind.commit.empty()) return;
      try {
        c.execute(kind.commit);
      } catch (...) {
        // A commit that failed leaves nothing half done behind it.
        try {
          runRollback(c, kind.rollback);
        } catch (...) {
        }
        throw;
      }
    };
    return conn->post<void>(*conn->_writer, std::move(work)).whenComplete([conn, releases] {
      if (releases) conn->releaseWriter();
    });
  }

  std::shared_ptr<BackgroundConnection> _conn;
  Kind _kind;
  bool _done = false;
};

rt::Future<std::shared_ptr<TransactionExecutor>> BackgroundConnection::holdWriter(bool exclusive) {
  using Result = std::shared_ptr<TransactionExecutor>;
  if (_closed) return rt::Future<Result>::error(rt::StateError("the database connection is closed"));
  rt::Completer<Result> completer;
  auto start = [self = shared_from_this(), completer, exclusive](bool closed) {
    if (closed) {
      completer.completeError(rt::StateError("the database connection is closed"));
      return;
    }
    self->_writerHeld = true;
    auto kind = exclusive ? BackgroundTransaction::exclusiveSection() : BackgroundTransaction::topLevel(true);
    completer.completeWith(BackgroundTransaction::begin(self, std::move(kind), nullptr));
  };
  if (_writerHeld) {
    _writerWaiting.push_back(std::move(start));
  } else {
    start(false);
  }
  return completer.future();
}

void BackgroundConnection::releaseWriter() {
  _writerHeld = false;
  while (!_writerHeld && !_writerWaiting.empty()) {
    auto next = std::move(_writerWaiting.front());
    _writerWaiting.pop_front();
    next(_closed);
  }
}

rt::Future<std::shared_ptr<TransactionExecutor>> BackgroundConnection::beginTransaction() { return holdWriter(false); }

rt::Future<std::shared_ptr<TransactionExecutor>> BackgroundConnection::beginExclusive() { return holdWriter(true); }

rt::Future<void> BackgroundConnection::close() {
  if (!_closed) {
    _closed = true;
    auto waiting = std::move(_writerWaiting);
    _writerWaiting.clear();
    for (auto& w : waiting) w(true);
    stopThreads();
  }
  return rt::Future<void>::value();
}

}  // namespace direra
