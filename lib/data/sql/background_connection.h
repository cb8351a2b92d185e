// A SQLite database served by background threads: one writer connection and a pool of reader connections to
// the same file, each on a thread of its own. Results come back to the event loop as futures.
//
// Routing: a select outside a transaction goes to the first idle reader (one first-come queue), unless it
// contains RETURNING or there are no readers; everything else goes to the writer. A transaction or exclusive
// section holds the writer: other writer work waits until it ends.
#pragma once

#include <deque>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "lib/data/sql/query_executor.h"
#include "lib/data/sql/sql_errors.h"
#include "lib/data/sql/sqlite_connection.h"
#include "platform/runtime/event_loop.h"

namespace direra {

namespace detail {
class SqlWorkerGroup;
struct SqlWorkerSlot;
}  // namespace detail

struct BackgroundConnectionOptions {
  std::filesystem::path file;
  int readPoolSize = 0;
  // Runs on every connection right after it opens the file, before any other statement. A failure releases
  // the connection and fails the statement that caused the opening; the next statement tries again.
  std::function<void(SqliteConnection&)> setup;
};

class BackgroundConnection final : public QueryExecutor, public std::enable_shared_from_this<BackgroundConnection> {
 public:
  // Starts the writer's thread, then one thread per reader. Throws when a thread cannot be started.
  static std::shared_ptr<BackgroundConnection> start(BackgroundConnectionOptions options);
  ~BackgroundConnection() override;

  int readPoolSize() const { return _options.readPoolSize; }

  // Opens the writer (set-up, then the user's migration) once. A set-up failure is tried again by the next
  // call; a migration failure is kept and returned by every later call.
  rt::Future<void> ensureOpen(std::shared_ptr<QueryExecutorUser> user) override;
  rt::Future<SqlResultSet> runSelect(std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runInsert(std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runUpdate(std::string sql, SqlArgs args) override;
  rt::Future<int64_t> runDelete(std::string sql, SqlArgs args) override;
  rt::Future<void> runCustom(std::string sql, SqlArgs args) override;
  rt::Future<void> runBatched(BatchedStatements batch) override;
  rt::Future<std::shared_ptr<TransactionExecutor>> beginTransaction() override;
  rt::Future<std::shared_ptr<TransactionExecutor>> beginExclusive() override;
  // Lets queued work finish, then closes every connection and stops the threads. Work waiting for the
  // writer fails with rt::StateError.
  rt::Future<void> close() override;

 private:
  friend class BackgroundTransaction;
  explicit BackgroundConnection(BackgroundConnectionOptions options);

  using Work = std::function<void(detail::SqlWorkerSlot&)>;
  // Runs `work` on a thread of `group`; its result or error (wrapped in DriftRemoteException) comes back on
  // the current loop.
  template <class R>
  rt::Future<R> post(detail::SqlWorkerGroup& group, std::function<R(SqliteConnection&)> work);
  // Writer work outside a transaction: waits while a transaction or exclusive section holds the writer.
  template <class R>
  rt::Future<R> toWriter(std::function<R(SqliteConnection&)> work);
  rt::Future<std::shared_ptr<TransactionExecutor>> holdWriter(bool exclusive);
  void releaseWriter();
  void stopThreads();

  static rt::Future<void> openWriter(std::shared_ptr<BackgroundConnection> self,
                                     std::shared_ptr<QueryExecutorUser> user);

  BackgroundConnectionOptions _options;
  std::unique_ptr<detail::SqlWorkerGroup> _writer;
  std::unique_ptr<detail::SqlWorkerGroup> _readers;
  bool _closed = false;

  // Loop-side state.
  bool _open = false;
  std::optional<rt::Future<void>> _opening;
  std::exception_ptr _migrationError;
  bool _writerHeld = false;
  std::deque<std::function<void(bool closed)>> _writerWaiting;
};

// Statement routing, exposed for the executor's tests: true when a select must run on the writer.
bool selectNeedsWriter(std::string_view sql);

}  // namespace direra
