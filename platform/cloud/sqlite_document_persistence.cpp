// The documents of a store in one SQLite file: a row per document, every commit in one SQL transaction.
// A row that cannot be read back is moved to a side table (kept, never lost) and reported; a file SQLite finds
// damaged is set aside whole (kept, reported) and the store starts empty.
#include <sqlite3.h>

#include <memory>
#include <string>

#include "platform/cloud/document_store.h"
#include "platform/foundation/json_reading.h"
#include "platform/foundation/set_aside_name.h"
#include "platform/runtime/clock.h"

namespace cloud {
namespace {

// A file SQLite reports as corrupt or as not a database: it is set aside and the store starts empty.
class DamagedDatabase : public CloudException {
 public:
  using CloudException::CloudException;
};

class SqliteDocumentPersistence final : public DocumentPersistence {
 public:
  SqliteDocumentPersistence(const std::filesystem::path& file, std::function<void(const std::string&)> onProblem)
      : _file(file), _onProblem(std::move(onProblem)) {
    std::error_code ec;
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    try {
      open();
    } catch (const DamagedDatabase& e) {
      startOverBeside(e.message());
    }
  }

  ~SqliteDocumentPersistence() override { close(); }

  std::vector<Loaded> loadAll() override {
    try {
      return readAll();
    } catch (const DamagedDatabase& e) {
      startOverBeside(e.message());
      return {};
    }
  }

  void commit(const std::vector<Change>& changes) override {
    exec("BEGIN IMMEDIATE");
    try {
      for (auto& [path, doc] : changes) {
        sqlite3_stmt* s = doc ? _upsert : _delete;
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        sqlite3_bind_text(s, 1, path.collection.data(), static_cast<int>(path.collection.size()), SQLITE_TRANSIENT);
        sqlite3_bind_text(s, 2, path.id.data(), static_cast<int>(path.id.size()), SQLITE_TRANSIENT);
        if (doc) {
          std::string data = doc->data.dump();
          sqlite3_bind_text(s, 3, data.data(), static_cast<int>(data.size()), SQLITE_TRANSIENT);
          sqlite3_bind_int64(s, 4, doc->createTimeMicros);
          sqlite3_bind_int64(s, 5, doc->updateTimeMicros);
          sqlite3_bind_int64(s, 6, static_cast<int64_t>(doc->version));
        }
        if (sqlite3_step(s) != SQLITE_DONE) fail("write " + path.toString());
      }
      exec("COMMIT");
    } catch (...) {
      sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
      throw;
    }
  }

 private:
  void open() {
    if (sqlite3_open_v2(_file.c_str(), &_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX,
                        nullptr) != SQLITE_OK) {
      std::string message = "Cannot open the document database " + _file.string() + ": " +
                            (_db ? sqlite3_errmsg(_db) : "out of memory");
      bool damaged = _db && isDamage(sqlite3_extended_errcode(_db));
      sqlite3_close(_db);
      _db = nullptr;
      if (damaged) throw DamagedDatabase("unavailable", message);
      throw CloudException("unavailable", message);
    }
    sqlite3_busy_timeout(_db, 2000);
    try {
      // WAL with normal syncing: a commit is durable against a crash of the app, and cheap enough to run on
      // the event loop.
      exec("PRAGMA journal_mode=WAL");
      exec("PRAGMA synchronous=NORMAL");
      exec("CREATE TABLE IF NOT EXISTS documents (collection TEXT NOT NULL, id TEXT NOT NULL, data TEXT NOT NULL,"
           " create_micros INTEGER NOT NULL, update_micros INTEGER NOT NULL, version INTEGER NOT NULL,"
           " PRIMARY KEY (collection, id)) WITHOUT ROWID");
      exec("CREATE TABLE IF NOT EXISTS unreadable_documents (collection TEXT, id TEXT, data BLOB,"
           " create_micros INTEGER, update_micros INTEGER, version INTEGER, reason TEXT NOT NULL,"
           " kept_aside_at INTEGER NOT NULL DEFAULT (strftime('%s','now')))");
      _upsert = prepare(
          "INSERT INTO documents (collection, id, data, create_micros, update_micros, version) VALUES (?,?,?,?,?,?)"
          " ON CONFLICT (collection, id) DO UPDATE SET data = excluded.data, create_micros = excluded.create_micros,"
          " update_micros = excluded.update_micros, version = excluded.version");
      _delete = prepare("DELETE FROM documents WHERE collection = ? AND id = ?");
    } catch (...) {
      close();
      throw;
    }
  }

  static bool isDamage(int code) { return (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB; }

  // Keeps the damaged file (with its write-ahead log, which holds committed pages) under a new name and opens
  // an empty store in its place, as the box store does, so one bad file does not close the store for good.
  void startOverBeside(const std::string& why) {
    close();
    const auto wal = std::filesystem::path(_file.string() + "-wal");
    std::filesystem::path aside;
    try {
      auto millis = std::to_string(rt::clock().nowMicros() / 1000);
      aside = foundation::moveAside(_file, foundation::stampedSetAside(".damaged-", millis));
      std::error_code ec;
      if (std::filesystem::exists(wal, ec)) std::filesystem::rename(wal, aside.string() + "-wal");
      std::filesystem::remove(_file.string() + "-shm", ec);
    } catch (const std::exception& e) {
      throw CloudException("unavailable", why + "; the damaged file cannot be moved aside: " + e.what());
    }
    open();
    if (_onProblem) {
      _onProblem(why + ": the damaged file was kept as " + aside.filename().string() + " and the store starts empty");
    }
  }

  std::vector<Loaded> readAll() {
    std::vector<Loaded> out;
    struct Bad {
      std::string collection, id, reason;
    };
    std::vector<Bad> bad;
    sqlite3_stmt* select = prepare(
        "SELECT collection, id, data, create_micros, update_micros, version, typeof(data) FROM documents");
    int rc;
    while ((rc = sqlite3_step(select)) == SQLITE_ROW) {
      std::string collection = text(select, 0), id = text(select, 1);
      std::string reason;
      try {
        if (text(select, 6) != "text") throw std::runtime_error("the data is not text");
        auto doc = std::make_shared<StoredDocument>();
        // The parser's own message quotes the text it read: keep document contents out of reports.
        doc->data = foundation::parseJsonOrDiscarded<Json>(text(select, 2));
        if (doc->data.is_discarded()) throw std::runtime_error("the data is not valid JSON");
        if (!doc->data.is_object()) throw std::runtime_error("the data is not a map of fields");
        doc->createTimeMicros = sqlite3_column_int64(select, 3);
        doc->updateTimeMicros = sqlite3_column_int64(select, 4);
        doc->version = static_cast<uint64_t>(sqlite3_column_int64(select, 5));
        if (!isValidDocumentId(collection) || !isValidDocumentId(id)) throw std::runtime_error("the path is not valid");
        doc->path = DocumentPath{collection, id};
        out.push_back({DocumentPath{std::move(collection), std::move(id)}, std::move(doc)});
      } catch (const std::exception& e) {
        bad.push_back({std::move(collection), std::move(id), e.what()});
      }
    }
    // The statement's error, before finalising it resets the connection's.
    int code = sqlite3_extended_errcode(_db);
    std::string error = sqlite3_errmsg(_db);
    sqlite3_finalize(select);
    if (rc != SQLITE_DONE) fail("read the documents", code, error);
    for (auto& b : bad) keepAside(b.collection, b.id, b.reason);
    return out;
  }

  void close() {
    if (_upsert) sqlite3_finalize(_upsert);
    if (_delete) sqlite3_finalize(_delete);
    _upsert = _delete = nullptr;
    if (_db) sqlite3_close(_db);
    _db = nullptr;
  }

  [[noreturn]] void fail(const std::string& what) { fail(what, sqlite3_extended_errcode(_db), sqlite3_errmsg(_db)); }
  [[noreturn]] void fail(const std::string& what, int code, const std::string& error) {
    std::string message = "Document database " + _file.filename().string() + ": cannot " + what + ": " + error;
    if (isDamage(code)) throw DamagedDatabase("unavailable", message);
    throw CloudException("unavailable", message);
  }

  void exec(const std::string& sql) {
    if (sqlite3_exec(_db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail("run " + sql.substr(0, 40));
  }

  sqlite3_stmt* prepare(const char* sql) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(_db, sql, -1, &s, nullptr) != SQLITE_OK) fail("prepare a statement");
    return s;
  }

  static std::string text(sqlite3_stmt* s, int column) {
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(s, column));
    return p ? std::string(p, static_cast<size_t>(sqlite3_column_bytes(s, column))) : std::string();
  }

  // Moves the row to the side table in one transaction, so the next start does not trip over it again.
  void keepAside(const std::string& collection, const std::string& id, const std::string& reason) {
    bool moved = false;
    if (sqlite3_exec(_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) == SQLITE_OK) {
      sqlite3_stmt* copy = nullptr;
      sqlite3_stmt* remove = nullptr;
      bool ok = sqlite3_prepare_v2(_db,
                                   "INSERT INTO unreadable_documents (collection, id, data, create_micros,"
                                   " update_micros, version, reason) SELECT collection, id, data, create_micros,"
                                   " update_micros, version, ? FROM documents WHERE collection = ? AND id = ?",
                                   -1, &copy, nullptr) == SQLITE_OK &&
                sqlite3_prepare_v2(_db, "DELETE FROM documents WHERE collection = ? AND id = ?", -1, &remove,
                                   nullptr) == SQLITE_OK;
      if (ok) {
        sqlite3_bind_text(copy, 1, reason.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(copy, 2, collection.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(copy, 3, id.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(remove, 1, collection.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(remove, 2, id.c_str(), -1, SQLITE_TRANSIENT);
        ok = sqlite3_step(copy) == SQLITE_DONE && sqlite3_step(remove) == SQLITE_DONE;
      }
      sqlite3_finalize(copy);
      sqlite3_finalize(remove);
      moved = ok && sqlite3_exec(_db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
      if (!moved) sqlite3_exec(_db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    if (_onProblem) {
      _onProblem("Unreadable document " + collection + "/" + id + " (" + reason + ") " +
                 (moved ? "moved to unreadable_documents" : "left in place; it could not be moved aside"));
    }
  }

  std::filesystem::path _file;
  std::function<void(const std::string&)> _onProblem;
  sqlite3* _db = nullptr;
  sqlite3_stmt* _upsert = nullptr;
  sqlite3_stmt* _delete = nullptr;
};

}  // namespace

std::shared_ptr<DocumentStore> DocumentStore::openSqlite(const std::filesystem::path& file, DocumentStoreOptions options) {
  auto persistence = std::make_unique<SqliteDocumentPersistence>(file, options.onProblem);
  return withPersistence(std::move(persistence), std::move(options));
}

}  // namespace cloud
