#include "platform/cloud/document_store.h"

#include <algorithm>

#include "platform/cloud/document_writes.h"
#include "platform/runtime/clock.h"

namespace cloud {
namespace detail {

struct DocumentListener {
  DocumentPath path;
  rt::StreamController<DocumentSnapshot> controller;
  bool active = false;
};

struct QueryListener {
  explicit QueryListener(Query q) : query(std::move(q)), shared(std::make_shared<const Query>(query)) {}
  Query query;
  std::shared_ptr<const Query> shared;
  rt::StreamController<QuerySnapshot> controller;
  bool active = false;
  std::map<std::string, DocumentSnapshot> current;  // the matching documents by id
  std::shared_ptr<const QuerySnapshot::Version> latest;
};

class StoreState : public std::enable_shared_from_this<StoreState> {
 public:
  using Documents = std::map<std::string, std::shared_ptr<const StoredDocument>, std::less<>>;
  using Staged = std::map<DocumentPath, std::shared_ptr<const StoredDocument>>;

  std::unique_ptr<DocumentPersistence> persistence;
  AccessRules rules;
  std::function<void(const std::string&)> onProblem;
  std::optional<std::string> uid;
  rt::StreamController<std::optional<std::string>> authChanges =
      rt::StreamController<std::optional<std::string>>::broadcast();
  std::map<std::string, Documents, std::less<>> collections;
  uint64_t lastVersion = 0;
  uint64_t reads = 0;
  size_t count = 0;
  uint64_t nextListenerId = 1;
  std::map<uint64_t, std::shared_ptr<DocumentListener>> documentListeners;
  std::map<uint64_t, std::shared_ptr<QueryListener>> queryListeners;

  void load() {
    if (!persistence) return;
    for (auto& loaded : persistence->loadAll()) {
      auto& slot = collections[loaded.path.collection][loaded.path.id];
      if (!slot) ++count;
      slot = loaded.document;
      lastVersion = std::max(lastVersion, loaded.document->version);
    }
  }

  std::shared_ptr<const StoredDocument> find(const DocumentPath& path) const {
    auto c = collections.find(path.collection);
    if (c == collections.end()) return nullptr;
    auto d = c->second.find(path.id);
    return d == c->second.end() ? nullptr : d->second;
  }

  static void checkPath(const DocumentPath& path) {
    if (!isValidDocumentId(path.collection)) {
      throw CloudException("invalid-argument", "Invalid collection name \"" + path.collection + "\"");
    }
    if (!isValidDocumentId(path.id)) {
      throw CloudException("invalid-argument", "Invalid document id \"" + path.id + "\" in " + path.collection);
    }
  }

  void checkAllowed(RuleOperation op, const DocumentPath& path, const Json* existing, const Json* incoming) const {
    RuleRequest request{op, uid, path.collection, path.id, existing, incoming};
    if (!rules.allows(request)) {
      static constexpr const char* names[] = {"read", "list", "create", "update", "delete"};
      throw CloudException("permission-denied", std::string("Missing or insufficient permissions to ") +
                                                    names[static_cast<int>(op)] + " " + path.toString());
    }
  }

  DocumentSnapshot read(const DocumentPath& path) {
    checkPath(path);
    auto stored = find(path);
    checkAllowed(RuleOperation::get, path, stored ? &stored->data : nullptr, nullptr);
    ++reads;
    return DocumentSnapshot(path, std::move(stored));
  }

  // Every matching document in the query's order, limited; no rules, no counting.
  std::vector<DocumentSnapshot> evaluate(const Query& query) const {
    std::vector<DocumentSnapshot> out;
    auto c = collections.find(query.collection());
    if (c == collections.end()) return out;
    for (auto& [id, doc] : c->second) {
      if (query.matches(doc->data)) out.emplace_back(doc);
    }
    sortAndLimit(query, out);
    return out;
  }

  static void sortAndLimit(const Query& query, std::vector<DocumentSnapshot>& docs) {
    if (!query.orders().empty()) {
      std::stable_sort(docs.begin(), docs.end(), [&](const DocumentSnapshot& a, const DocumentSnapshot& b) {
        return query.before(a.id(), a.data(), b.id(), b.data());
      });
    }
    if (auto limit = query.limitCount(); limit && docs.size() > *limit) docs.resize(*limit);
  }

  std::vector<DocumentSnapshot> list(const Query& query) {
    query.validate();
    auto docs = evaluate(query);
    for (auto& d : docs) checkAllowed(RuleOperation::list, d.path(), &d.data(), nullptr);
    reads += std::max<size_t>(1, docs.size());
    return docs;
  }

  void apply(const std::vector<DocumentWrite>& writes) {
    const int64_t now = rt::clock().nowMicros();
    Staged staged;
    Staged before;
    uint64_t version = lastVersion;
    for (auto& w : writes) {
      checkPath(w.path);
      std::shared_ptr<const StoredDocument> base;
      if (auto it = staged.find(w.path); it != staged.end()) {
        base = it->second;
      } else {
        base = find(w.path);
        before.emplace(w.path, base);
      }
      std::shared_ptr<StoredDocument> next;
      switch (w.kind) {
        case DocumentWrite::Kind::remove:
          break;
        case DocumentWrite::Kind::update:
          if (!base) throw CloudException("not-found", "No document to update: " + w.path.toString());
          next = std::make_shared<StoredDocument>();
          next->data = applyUpdate(base->data, w.data, now);
          break;
        case DocumentWrite::Kind::set:
          next = std::make_shared<StoredDocument>();
          next->data = applySet(w.data, now);
          break;
        case DocumentWrite::Kind::merge:
          next = std::make_shared<StoredDocument>();
          next->data = applyMerge(base ? base->data : Json::object(), w.data, now);
          break;
      }
      if (next) {
        next->path = w.path;
        next->createTimeMicros = base ? base->createTimeMicros : now;
        next->updateTimeMicros = now;
        next->version = ++version;
      }
      RuleOperation op = !next ? RuleOperation::remove : (base ? RuleOperation::update : RuleOperation::create);
      checkAllowed(op, w.path, base ? &base->data : nullptr, next ? &next->data : nullptr);
      staged[w.path] = std::move(next);
    }
    if (staged.empty()) return;
    if (persistence) {
      std::vector<DocumentPersistence::Change> changes(staged.begin(), staged.end());
      try {
        persistence->commit(changes);
      } catch (const CloudException&) {
        throw;
      } catch (const std::exception& e) {
        throw CloudException("unavailable", std::string("The documents could not be stored: ") + e.what());
      }
    }
    lastVersion = version;
    for (auto& [path, doc] : staged) {
      auto& docs = collections[path.collection];
      if (doc) {
        auto [it, inserted] = docs.insert_or_assign(path.id, doc);
        if (inserted) ++count;
      } else if (docs.erase(path.id) > 0) {
        --count;
      }
    }
    notify(staged, before);
  }

  void notify(const Staged& staged, const Staged& before) {
    for (auto& [id, listener] : documentListeners) {
      if (!listener->active) continue;
      auto it = staged.find(listener->path);
      if (it == staged.end()) continue;
      if (!it->second && !before.at(listener->path)) continue;  // a missing document stays missing
      ++reads;
      listener->controller.add(DocumentSnapshot(listener->path, it->second));
    }
    for (auto& [id, listener] : queryListeners) {
      if (!listener->active) continue;
      const Query& query = listener->query;
      std::vector<DocumentChange> changes;
      if (query.limitCount()) {
        changes = diffWhole(*listener);
      } else {
        for (auto& [path, doc] : staged) {
          if (path.collection != query.collection()) continue;
          auto it = listener->current.find(path.id);
          bool matches = doc && query.matches(doc->data);
          if (it != listener->current.end() && matches) {
            if (it->second.stored() != doc) {
              it->second = DocumentSnapshot(doc);
              changes.push_back({DocumentChangeType::modified, it->second});
            }
          } else if (it != listener->current.end()) {
            changes.push_back({DocumentChangeType::removed, it->second});
            listener->current.erase(it);
          } else if (matches) {
            DocumentSnapshot snapshot(doc);
            listener->current.emplace(path.id, snapshot);
            changes.push_back({DocumentChangeType::added, std::move(snapshot)});
          }
        }
      }
      if (changes.empty()) continue;
      reads += changes.size();
      QuerySnapshot snapshot = query.limitCount() || shouldMaterialize(*listener, changes.size())
                                   ? QuerySnapshot(listener->shared, currentDocs(*listener), std::move(changes))
                                   : QuerySnapshot(listener->latest, std::move(changes), listener->current.size());
      listener->latest = snapshot.version();
      listener->controller.add(std::move(snapshot));
    }
  }

  // For a limited query a write may push documents in or out of the window: compare the whole result.
  std::vector<DocumentChange> diffWhole(QueryListener& listener) {
    auto docs = evaluate(listener.query);
    std::vector<DocumentChange> changes;
    std::map<std::string, DocumentSnapshot> next;
    for (auto& d : docs) next.emplace(d.id(), d);
    for (auto& [id, old] : listener.current) {
      if (!next.count(id)) changes.push_back({DocumentChangeType::removed, old});
    }
    for (auto& d : docs) {
      auto it = listener.current.find(d.id());
      if (it == listener.current.end()) {
        changes.push_back({DocumentChangeType::added, d});
      } else if (it->second.stored() != d.stored()) {
        changes.push_back({DocumentChangeType::modified, d});
      }
    }
    listener.current = std::move(next);
    return changes;
  }

  // A snapshot stores only its changes over the one before, until the history since the last whole result is
  // as long as the result itself (or deep enough to matter when freed): then it stores the result again.
  static bool shouldMaterialize(const QueryListener& listener, size_t newChanges);

  static std::vector<DocumentSnapshot> currentDocs(const QueryListener& listener) {
    std::vector<DocumentSnapshot> docs;
    docs.reserve(listener.current.size());
    for (auto& [id, d] : listener.current) docs.push_back(d);
    sortAndLimit(listener.query, docs);
    return docs;
  }

  void startDocumentListener(uint64_t id) {
    auto it = documentListeners.find(id);
    if (it == documentListeners.end()) return;
    auto listener = it->second;
    try {
      listener->controller.add(read(listener->path));
      listener->active = true;
    } catch (...) {
      documentListeners.erase(it);
      listener->controller.addError(std::current_exception());
      listener->controller.close();
    }
  }

  void startQueryListener(uint64_t id) {
    auto it = queryListeners.find(id);
    if (it == queryListeners.end()) return;
    auto listener = it->second;
    try {
      auto docs = list(listener->query);
      std::vector<DocumentChange> changes;
      for (auto& d : docs) {
        listener->current.emplace(d.id(), d);
        changes.push_back({DocumentChangeType::added, d});
      }
      listener->active = true;
      QuerySnapshot snapshot(listener->shared, std::move(docs), std::move(changes));
      listener->latest = snapshot.version();
      listener->controller.add(std::move(snapshot));
    } catch (...) {
      queryListeners.erase(it);
      listener->controller.addError(std::current_exception());
      listener->controller.close();
    }
  }
};

}  // namespace detail

struct QuerySnapshot::Version {
  std::shared_ptr<const Query> query;
  std::shared_ptr<const Version> parent;  // null when the result was stored whole
  std::vector<DocumentChange> changes;
  size_t size = 0;
  size_t depth = 0;           // versions since the last whole result
  size_t changesSinceBase = 0;
  mutable std::shared_ptr<const std::vector<DocumentSnapshot>> docs;  // the whole result, once known
};

namespace {
constexpr size_t kMaxHistoryDepth = 256;
}

bool detail::StoreState::shouldMaterialize(const QueryListener& listener, size_t newChanges) {
  const auto& latest = listener.latest;
  if (!latest) return true;
  return latest->depth + 1 >= kMaxHistoryDepth ||
         latest->changesSinceBase + newChanges >= std::max<size_t>(64, listener.current.size());
}

QuerySnapshot::QuerySnapshot(std::shared_ptr<const Query> query, std::vector<DocumentSnapshot> docs,
                             std::vector<DocumentChange> changes) {
  auto v = std::make_shared<Version>();
  v->query = std::move(query);
  v->size = docs.size();
  v->changes = std::move(changes);
  v->docs = std::make_shared<const std::vector<DocumentSnapshot>>(std::move(docs));
  _version = std::move(v);
}

QuerySnapshot::QuerySnapshot(std::shared_ptr<const Version> parent, std::vector<DocumentChange> changes, size_t size) {
  auto v = std::make_shared<Version>();
  v->query = parent->query;
  v->size = size;
  v->depth = parent->docs ? 1 : parent->depth + 1;
  v->changesSinceBase = (parent->docs ? 0 : parent->changesSinceBase) + changes.size();
  v->changes = std::move(changes);
  v->parent = std::move(parent);
  _version = std::move(v);
}

const std::vector<DocumentChange>& QuerySnapshot::changes() const {
  static const std::vector<DocumentChange> none;
  return _version ? _version->changes : none;
}

size_t QuerySnapshot::size() const { return _version ? _version->size : 0; }

const std::vector<DocumentSnapshot>& QuerySnapshot::docs() const {
  static const std::vector<DocumentSnapshot> none;
  if (!_version) return none;
  if (_version->docs) return *_version->docs;
  std::vector<const Version*> history;
  const Version* base = _version.get();
  while (base && !base->docs) {
    history.push_back(base);
    base = base->parent.get();
  }
  std::map<std::string, DocumentSnapshot> byId;
  if (base) {
    for (auto& d : *base->docs) byId.emplace(d.id(), d);
  }
  for (auto it = history.rbegin(); it != history.rend(); ++it) {
    for (auto& c : (*it)->changes) {
      if (c.type == DocumentChangeType::removed) {
        byId.erase(c.document.id());
      } else {
        byId.insert_or_assign(c.document.id(), c.document);
      }
    }
  }
  std::vector<DocumentSnapshot> docs;
  docs.reserve(byId.size());
  for (auto& [id, d] : byId) docs.push_back(d);
  if (_version->query) detail::StoreState::sortAndLimit(*_version->query, docs);
  _version->docs = std::make_shared<const std::vector<DocumentSnapshot>>(std::move(docs));
  return *_version->docs;
}

namespace {

template <class F>
auto answer(F f) -> rt::Future<std::invoke_result_t<F&>> {
  using R = std::invoke_result_t<F&>;
  try {
    if constexpr (std::is_void_v<R>) {
      f();
      return rt::Future<void>::value();
    } else {
      return rt::Future<R>::value(f());
    }
  } catch (...) {
    return rt::Future<R>::error(std::current_exception());
  }
}

}  // namespace

const DocumentPath& DocumentSnapshot::path() const {
  static const DocumentPath none;
  if (_stored) return _stored->path;
  return _missing ? *_missing : none;
}

const Json& DocumentSnapshot::data() const {
  static const Json null;
  return _stored ? _stored->data : null;
}

WriteBatch& WriteBatch::set(DocumentPath path, Json data, SetOptions options) {
  _writes.push_back({options.merge ? DocumentWrite::Kind::merge : DocumentWrite::Kind::set, std::move(path), std::move(data)});
  return *this;
}
WriteBatch& WriteBatch::update(DocumentPath path, Json fields) {
  _writes.push_back({DocumentWrite::Kind::update, std::move(path), std::move(fields)});
  return *this;
}
WriteBatch& WriteBatch::remove(DocumentPath path) {
  _writes.push_back({DocumentWrite::Kind::remove, std::move(path), nullptr});
  return *this;
}

rt::Future<DocumentSnapshot> DocumentTransaction::get(DocumentPath path) {
  return answer([&] {
    if (!_writes.empty()) throw CloudException("invalid-argument", "A transaction must read before it writes");
    auto snapshot = _state->read(path);
    _readVersions.emplace(path, snapshot.version());
    return snapshot;
  });
}
DocumentTransaction& DocumentTransaction::set(DocumentPath path, Json data, SetOptions options) {
  _writes.set(std::move(path), std::move(data), options);
  return *this;
}
DocumentTransaction& DocumentTransaction::update(DocumentPath path, Json fields) {
  _writes.update(std::move(path), std::move(fields));
  return *this;
}
DocumentTransaction& DocumentTransaction::remove(DocumentPath path) {
  _writes.remove(std::move(path));
  return *this;
}

std::shared_ptr<DocumentStore> DocumentStore::inMemory(DocumentStoreOptions options) {
  return withPersistence(nullptr, std::move(options));
}

std::shared_ptr<DocumentStore> DocumentStore::withPersistence(std::unique_ptr<DocumentPersistence> persistence,
                                                              DocumentStoreOptions options) {
  auto state = std::make_shared<detail::StoreState>();
  state->persistence = std::move(persistence);
  state->rules = std::move(options.rules);
  state->onProblem = std::move(options.onProblem);
  state->load();
  return std::shared_ptr<DocumentStore>(new DocumentStore(std::move(state)));
}

DocumentStore::~DocumentStore() = default;

void DocumentStore::setAuthUid(std::optional<std::string> uid) {
  if (_state->uid == uid) return;
  _state->uid = uid;
  // A broadcast keeps nothing for later listeners: with none, there is nobody to tell.
  if (_state->authChanges.hasListener()) _state->authChanges.add(std::move(uid));
}
rt::Stream<std::optional<std::string>> DocumentStore::authStateChanges() const { return _state->authChanges.stream(); }
std::optional<std::string> DocumentStore::authUid() const { return _state->uid; }
void DocumentStore::setRules(AccessRules rules) { _state->rules = std::move(rules); }

rt::Future<DocumentSnapshot> DocumentStore::get(DocumentPath path) {
  return answer([&] { return _state->read(path); });
}

rt::Future<QuerySnapshot> DocumentStore::get(Query query) {
  return answer([&] {
    auto docs = _state->list(query);
    std::vector<DocumentChange> changes;
    changes.reserve(docs.size());
    for (auto& d : docs) changes.push_back({DocumentChangeType::added, d});
    return QuerySnapshot(std::make_shared<const Query>(query), std::move(docs), std::move(changes));
  });
}

rt::Future<void> DocumentStore::set(DocumentPath path, Json data, SetOptions options) {
  return commit(WriteBatch().set(std::move(path), std::move(data), options));
}
rt::Future<void> DocumentStore::update(DocumentPath path, Json fields) {
  return commit(WriteBatch().update(std::move(path), std::move(fields)));
}
rt::Future<void> DocumentStore::remove(DocumentPath path) { return commit(WriteBatch().remove(std::move(path))); }

rt::Future<void> DocumentStore::commit(WriteBatch batch) {
  return answer([&] { _state->apply(batch.writes()); });
}

rt::Stream<DocumentSnapshot> DocumentStore::snapshots(DocumentPath path) {
  auto listener = std::make_shared<detail::DocumentListener>();
  const uint64_t id = _state->nextListenerId++;
  std::weak_ptr<detail::StoreState> weak = _state;
  listener->path = std::move(path);
  listener->controller = rt::StreamController<DocumentSnapshot>({
      .onListen = [weak, id] {
        if (auto s = weak.lock()) s->startDocumentListener(id);
      },
      .onCancel = [weak, id] {
        if (auto s = weak.lock()) s->documentListeners.erase(id);
      },
  });
  _state->documentListeners.emplace(id, listener);
  return listener->controller.stream();
}

rt::Stream<QuerySnapshot> DocumentStore::snapshots(Query query) {
  auto listener = std::make_shared<detail::QueryListener>(std::move(query));
  const uint64_t id = _state->nextListenerId++;
  std::weak_ptr<detail::StoreState> weak = _state;
  listener->controller = rt::StreamController<QuerySnapshot>({
      .onListen = [weak, id] {
        if (auto s = weak.lock()) s->startQueryListener(id);
      },
      .onCancel = [weak, id] {
        if (auto s = weak.lock()) s->queryListeners.erase(id);
      },
  });
  _state->queryListeners.emplace(id, listener);
  return listener->controller.stream();
}

bool DocumentStore::commitTransaction(detail::StoreState& state, const DocumentTransaction& transaction) {
  for (auto& [path, version] : transaction.readVersions()) {
    auto current = state.find(path);
    if ((current ? current->version : 0) != version) return false;
  }
  state.apply(transaction.writes().writes());
  return true;
}

void DocumentStore::throwTooManyAttempts(int attempts) {
  throw CloudException("aborted", "The transaction gave up after " + std::to_string(attempts) +
                                      " attempts: documents it read kept changing");
}

uint64_t DocumentStore::readCount() const { return _state->reads; }
size_t DocumentStore::documentCount() const { return _state->count; }

}  // namespace cloud
