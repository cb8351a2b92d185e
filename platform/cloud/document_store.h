// The cloud document store: collections of JSON documents with get, set (and merge), update with field
// transforms, delete, queries, realtime snapshots of documents and queries, batched writes and transactions,
// under the signed-in user's identity and the collections' access rules.
//
// One engine, two homes for the documents: in memory (tests, and the emulation used while an anonymised
// backup runs in isolation) or a SQLite file (the desktop's default, so documents survive a restart).
// Every operation runs on the event loop's thread; results arrive as futures, snapshots as streams
// delivered in later microtasks, in the order of the writes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/cloud/document_query.h"
#include "platform/cloud/document_rules.h"
#include "platform/cloud/document_values.h"
#include "platform/runtime/future.h"
#include "platform/runtime/stream.h"

namespace cloud {

struct DocumentPath {
  std::string collection;
  std::string id;
  std::string toString() const { return collection + "/" + id; }
  auto operator<=>(const DocumentPath&) const = default;
};

// A document as stored: its path, data and bookkeeping. Immutable once stored (a write stores a new one), so
// snapshots share it.
struct StoredDocument {
  DocumentPath path;
  Json data;
  int64_t createTimeMicros = 0;
  int64_t updateTimeMicros = 0;
  uint64_t version = 0;  // grows with every write to the store; tells a transaction that a document changed
};

// Cheap to copy: a query snapshot holds one per matching document.
class DocumentSnapshot {
 public:
  DocumentSnapshot() = default;
  explicit DocumentSnapshot(std::shared_ptr<const StoredDocument> stored) : _stored(std::move(stored)) {}
  // A document that does not exist.
  explicit DocumentSnapshot(DocumentPath missing) : _missing(std::make_shared<const DocumentPath>(std::move(missing))) {}
  DocumentSnapshot(const DocumentPath& path, std::shared_ptr<const StoredDocument> stored)
      : DocumentSnapshot(stored ? DocumentSnapshot(std::move(stored)) : DocumentSnapshot(path)) {}

  const DocumentPath& path() const;
  const std::string& id() const { return path().id; }
  bool exists() const { return static_cast<bool>(_stored); }
  // The document's fields; null when it does not exist.
  const Json& data() const;
  // The value at a dotted field path, or null when missing.
  const Json* get(std::string_view fieldPath) const { return exists() ? valueAtPath(_stored->data, fieldPath) : nullptr; }
  uint64_t version() const { return _stored ? _stored->version : 0; }
  int64_t updateTimeMicros() const { return _stored ? _stored->updateTimeMicros : 0; }
  const std::shared_ptr<const StoredDocument>& stored() const { return _stored; }

 private:
  std::shared_ptr<const StoredDocument> _stored;
  std::shared_ptr<const DocumentPath> _missing;
};

enum class DocumentChangeType { added, modified, removed };

struct DocumentChange {
  DocumentChangeType type;
  DocumentSnapshot document;  // for `removed`, the document as it was last seen by the query
};

// One state of a query's result. A listener's snapshots share their history: the matching documents are put
// together only when asked for, so following a large collection costs each write its changes, not the whole
// result.
class QuerySnapshot {
 public:
  struct Version;

  QuerySnapshot() = default;
  // A result known whole (a one-off read, or a limited query's window).
  QuerySnapshot(std::shared_ptr<const Query> query, std::vector<DocumentSnapshot> docs, std::vector<DocumentChange> changes);
  // The result of `parent` with `changes` applied.
  QuerySnapshot(std::shared_ptr<const Version> parent, std::vector<DocumentChange> changes, size_t size);

  // Since the previous snapshot (all `added` in the first one), in the order they happened.
  const std::vector<DocumentChange>& changes() const;
  // Every matching document, in the query's order.
  const std::vector<DocumentSnapshot>& docs() const;
  size_t size() const;
  const std::shared_ptr<const Version>& version() const { return _version; }

 private:
  std::shared_ptr<const Version> _version;
};

struct SetOptions {
  bool merge = false;  // merge maps key by key into the stored document instead of replacing it
};

struct DocumentWrite {
  enum class Kind { set, merge, update, remove };
  Kind kind;
  DocumentPath path;
  Json data;  // set and merge: the document's fields; update: field paths ("a.b") to values
};

// Writes committed together: all of them or none.
class WriteBatch {
 public:
  WriteBatch& set(DocumentPath path, Json data, SetOptions options = {});
  // Fails the commit with "not-found" when the document does not exist.
  WriteBatch& update(DocumentPath path, Json fields);
  WriteBatch& remove(DocumentPath path);
  const std::vector<DocumentWrite>& writes() const { return _writes; }
  bool empty() const { return _writes.empty(); }

 private:
  std::vector<DocumentWrite> _writes;
};

namespace detail {
class StoreState;
}

// Reads inside a transaction note what they saw; the commit fails (and the transaction runs again) when
// any of those documents changed in the meantime.
class DocumentTransaction {
 public:
  explicit DocumentTransaction(std::shared_ptr<detail::StoreState> state) : _state(std::move(state)) {}
  // Reads come before writes (throws CloudException("invalid-argument") otherwise).
  rt::Future<DocumentSnapshot> get(DocumentPath path);
  DocumentTransaction& set(DocumentPath path, Json data, SetOptions options = {});
  DocumentTransaction& update(DocumentPath path, Json fields);
  DocumentTransaction& remove(DocumentPath path);

  const std::map<DocumentPath, uint64_t>& readVersions() const { return _readVersions; }
  const WriteBatch& writes() const { return _writes; }

 private:
  std::shared_ptr<detail::StoreState> _state;
  std::map<DocumentPath, uint64_t> _readVersions;
  WriteBatch _writes;
};

// Where an engine keeps its documents between runs.
class DocumentPersistence {
 public:
  struct Loaded {
    DocumentPath path;
    std::shared_ptr<const StoredDocument> document;
  };
  // One change of a commit: the document to store, or null to delete it.
  using Change = std::pair<DocumentPath, std::shared_ptr<const StoredDocument>>;

  virtual ~DocumentPersistence() = default;
  virtual std::vector<Loaded> loadAll() = 0;
  // Stores every change or none. Throws on failure.
  virtual void commit(const std::vector<Change>& changes) = 0;
};

struct DocumentStoreOptions {
  AccessRules rules = AccessRules::open();
  // Told about trouble that costs no request its answer (a stored document that could not be read and was
  // kept aside). Never given document contents.
  std::function<void(const std::string&)> onProblem;
};

class DocumentStore {
 public:
  static std::shared_ptr<DocumentStore> inMemory(DocumentStoreOptions options = {});
  // Opens (creating when missing) the SQLite file. Throws CloudException("unavailable") when it cannot.
  static std::shared_ptr<DocumentStore> openSqlite(const std::filesystem::path& file, DocumentStoreOptions options = {});
  // An engine over any persistence (tests script failures through it).
  static std::shared_ptr<DocumentStore> withPersistence(std::unique_ptr<DocumentPersistence> persistence,
                                                        DocumentStoreOptions options = {});

  ~DocumentStore();
  DocumentStore(const DocumentStore&) = delete;
  DocumentStore& operator=(const DocumentStore&) = delete;

  // The signed-in user sent with every request; none when signed out.
  void setAuthUid(std::optional<std::string> uid);
  std::optional<std::string> authUid() const;
  // Every change of the signed-in user, as it happens (broadcast; nothing for a set to the same user).
  rt::Stream<std::optional<std::string>> authStateChanges() const;
  void setRules(AccessRules rules);

  rt::Future<DocumentSnapshot> get(DocumentPath path);
  rt::Future<QuerySnapshot> get(Query query);
  rt::Future<void> set(DocumentPath path, Json data, SetOptions options = {});
  rt::Future<void> update(DocumentPath path, Json fields);
  rt::Future<void> remove(DocumentPath path);
  rt::Future<void> commit(WriteBatch batch);

  // The document now, then after every write that touches it (also when it is deleted or created). The first
  // snapshot is taken when the stream is listened to; cancelling the subscription ends the listener. A stream
  // never listened to keeps a small registration until the store goes.
  rt::Stream<DocumentSnapshot> snapshots(DocumentPath path);
  // The matching documents now, then one snapshot per write that changes what matches, with its changes.
  rt::Stream<QuerySnapshot> snapshots(Query query);

  // Runs `fn(transaction)` (a coroutine returning rt::Future<R>) and commits its writes; runs it again when
  // a document it read changed before the commit, up to `maxAttempts` times, then fails with "aborted".
  // Errors thrown by `fn` are not retried.
  template <class F>
  auto runTransaction(F fn, int maxAttempts = 5) {
    using R = typename rt::detail::Unwrap<std::invoke_result_t<F&, DocumentTransaction&>>::type;
    return runTransactionLoop<R>(_state, std::function<rt::Future<R>(DocumentTransaction&)>(std::move(fn)),
                                 maxAttempts);
  }

  // Documents read so far (a query reads each document it returns, and at least one): the billable reads.
  uint64_t readCount() const;
  size_t documentCount() const;

 private:
  explicit DocumentStore(std::shared_ptr<detail::StoreState> state) : _state(std::move(state)) {}

  template <class R>
  static rt::Future<R> runTransactionLoop(std::shared_ptr<detail::StoreState> state,
                                          std::function<rt::Future<R>(DocumentTransaction&)> fn, int maxAttempts);
  // False when a document the transaction read has changed; throws for refused or invalid writes.
  static bool commitTransaction(detail::StoreState& state, const DocumentTransaction& transaction);
  [[noreturn]] static void throwTooManyAttempts(int attempts);

  std::shared_ptr<detail::StoreState> _state;
};

template <class R>
rt::Future<R> DocumentStore::runTransactionLoop(std::shared_ptr<detail::StoreState> state,
                                                std::function<rt::Future<R>(DocumentTransaction&)> fn,
                                                int maxAttempts) {
  for (int attempt = 1;; ++attempt) {
    DocumentTransaction transaction(state);
    // Awaited from a local: g++ 12 destroys temporaries of a co_await expression twice when it throws.
    auto work = fn(transaction);
    if constexpr (std::is_void_v<R>) {
      co_await work;
      if (commitTransaction(*state, transaction)) co_return;
    } else {
      R result = co_await work;
      if (commitTransaction(*state, transaction)) co_return result;
    }
    if (attempt >= maxAttempts) throwTooManyAttempts(attempt);
  }
}

}  // namespace cloud
