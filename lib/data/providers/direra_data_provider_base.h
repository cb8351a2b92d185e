// A realtime cloud data provider: follows one collection of the cloud document store and saves each added or
// changed document into the local store of one record type (through the data layer), resuming from its sync
// cursor; and runs the record's create, update and delete commands against the collection.
//
//   auto provider = std::make_shared<DireraDataProviderBase<GoodVibesEvent>>(
//       true, "goodVibesEvent", GoodVibesEvent::fromJson, getAccountId, DireraDataModelName::goodVibesEvent,
//       "category_int,...,to_account_id", false, DireraDataProviderOptions{.localOnlyFields = {"is_seen"}});
//
// Providers are held by std::shared_ptr (their listeners hold weak handles) and run on the event loop.
// Coroutines here await futures held in locals: g++ 12 destroys the temporaries of a co_await expression
// twice when the awaited future fails.
#pragma once

#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/data/marlune/marlune_object_store.h"
#include "lib/data/providers/async_lock.h"
#include "lib/data/providers/cloud_document_stores.h"
#include "lib/data/providers/direra_data_commands.h"
#include "lib/data/providers/direra_data_exceptions.h"
#include "lib/data/providers/direra_data_provider.h"
#include "lib/data/providers/direra_data_provider_metadata.h"
#include "lib/data/providers/direra_data_serializable.h"
#include "lib/data/providers/neighbours/friend_account_ids.h"
#include "lib/data/providers/provider_documents.h"
#include "lib/logging/log.h"
#include "lib/server/neighbours/feature_flags.h"
#include "platform/cloud/document_store.h"

namespace direra {

struct DireraDataProviderOptions {
  // Delete the local record when its document leaves the collection (or the query); off: it stays.
  bool applyRemoteDeletes = false;
  // Follow every document of the collection.
  bool autoSubscribeAllUsers = false;
  // Follow the documents of the user and of their friends, most recent interaction first.
  bool autoSubscribeFriends = false;
  // Accepted for the callers that pass them; they change nothing here.
  bool onlyQueryOwner = false;
  bool useStartTime = false;
  // Skip (and log) a document that does not parse; off: it fails the handling of its snapshot.
  bool skipUnparseableDocuments = false;
  // A stored cursor without a fingerprint is dropped too.
  bool strictSchemaFingerprint = false;
  // Fields of the record that stay on the device: never sent, kept from the local record on every sync.
  std::vector<std::string> localOnlyFields;
  // Sync only while this flag is on.
  std::optional<std::string> syncEnabledFeatureFlag;
  // The document store; null: the main project's.
  std::shared_ptr<cloud::DocumentStore> firestore;
};

template <class T>
class DireraDataProviderBase : public DireraDataProvider, public std::enable_shared_from_this<DireraDataProviderBase<T>> {
  static_assert(std::is_base_of_v<DireraDataSerializable, T>, "a provider serves DireraDataSerializable records");

 public:
  using FromJson = std::function<std::shared_ptr<T>(const nlohmann::ordered_json&)>;

  // `listen`: keep following after the first snapshot (false: stop after it). `ownerAccountIdGetter`: the
  // signed-in account. `useSecureSignIn`: restart on every sign-in change of the store's user and follow
  // nothing while signed out.
  DireraDataProviderBase(bool listen, std::string collectionName, FromJson fromJson,
                         std::function<std::string()> ownerAccountIdGetter, DireraDataModelName modelName,
                         std::string syncSchemaFingerprint, bool useSecureSignIn, DireraDataProviderOptions options = {})
      : _listen(listen),
        _collection(std::move(collectionName)),
        _fromJson(std::move(fromJson)),
        _ownerAccountIdGetter(std::move(ownerAccountIdGetter)),
        _modelName(modelName),
        _fingerprint(std::move(syncSchemaFingerprint)),
        _useSecureSignIn(useSecureSignIn),
        _options(std::move(options)) {}

  const std::string& collectionName() const override { return _collection; }
  DireraDataModelName modelName() const override { return _modelName; }
  bool isRunning() const override { return _running; }

  rt::Future<void> start() override {
    std::weak_ptr<DireraDataProviderBase> weak = this->shared_from_this();
    return _lock.synchronized([weak]() -> rt::Future<void> {
      auto self = weak.lock();
      if (!self) return rt::Future<void>::value();
      try {
        self->startNow();
        return rt::Future<void>::value();
      } catch (...) {
        return rt::Future<void>::error(std::current_exception());
      }
    });
  }

  rt::Future<void> stop() override {
    std::weak_ptr<DireraDataProviderBase> weak = this->shared_from_this();
    return _lock.synchronized([weak]() -> rt::Future<void> {
      auto self = weak.lock();
      if (!self) return rt::Future<void>::value();
      self->stopNow();
      return self->idle();
    });
  }

  // Every locally stored record of the type, of all accounts. Throws TypeNotRegistered.
  std::vector<std::shared_ptr<T>> getAllObjects() const { return allMarluneObjectsOf<T>(); }
  // The locally stored record under `key`, or null; no cloud access.
  std::shared_ptr<T> getObjectByKey(const std::string& key) const { return loadMarluneObject<T>(key); }
  // The data layer's change events of the type, only those of `key` when one is given.
  rt::Stream<DireraDataEvent<T>> getObjectStream(std::optional<std::string> key = std::nullopt) const {
    return getMarluneValueStream<T>(std::move(key));
  }
  rt::Stream<DireraDataChange> getChangeStream(std::optional<std::string> key = std::nullopt) const override {
    return getObjectStream(std::move(key)).map([](const DireraDataEvent<T>& e) { return DireraDataChange{e.key, e.deleted}; });
  }

  // Reads the document `key`; when it exists, saves it locally and gives it; otherwise null.
  rt::Future<std::shared_ptr<T>> getLatestObjectByKey(std::string key) {
    auto self = this->shared_from_this();
    auto read = store()->get(cloud::DocumentPath{_collection, key});
    auto snapshot = co_await read;
    if (!snapshot.exists()) co_return nullptr;
    auto record = parse(snapshot);
    auto saved = saveMarluneObject<T>(record);
    co_await saved;
    co_return record;
  }

  // Creates the document `key` in one transaction; DireraDataObjectAlreadyExistsException when it exists.
  rt::Future<void> createObject(std::string key, std::shared_ptr<T> record, bool persistLocally = false) {
    auto self = this->shared_from_this();
    auto document = provider_documents::makeDocument(
        provider_documents::withoutLocalOnlyFields(record->toJson(), _options.localOnlyFields), record->subscriberIds(),
        _ownerAccountIdGetter());
    cloud::DocumentPath path{_collection, key};
    std::string collection = _collection;
    auto created = store()->runTransaction([path, document, key, collection](cloud::DocumentTransaction& tx) {
      return createInTransaction(tx, path, document, key, collection);
    });
    co_await created;
    if (persistLocally) {
      auto saved = saveMarluneObject<T>(record);
      co_await saved;
    }
  }

  rt::Future<void> createObjectLocally(std::shared_ptr<T> record) { return saveMarluneObject<T>(std::move(record)); }

  // Deletes the document `key` after reading it (one billable read); DireraDataObjectNotFoundException when it
  // does not exist. The local record is not touched.
  rt::Future<void> deleteObject(std::string key) {
    auto self = this->shared_from_this();
    cloud::DocumentPath path{_collection, key};
    auto read = store()->get(path);
    auto snapshot = co_await read;
    if (!snapshot.exists()) throw DireraDataObjectNotFoundException(key, _collection);
    auto removed = store()->remove(path);
    co_await removed;
  }

  rt::Future<void> processCommand(DireraDataCommand<T> command) {
    auto self = this->shared_from_this();
    if (auto create = std::get_if<DireraDataCreateCommand<T>>(&command)) {
      auto created = createObject(create->key, create->record, create->persistLocally);
      co_await created;
      co_return;
    }
    if (auto remove = std::get_if<DireraDataDeleteCommand<T>>(&command)) {
      auto removed = deleteObject(remove->key);
      co_await removed;
      co_return;
    }
    auto update = std::get<std::shared_ptr<const DireraDataUpdateCommand<T>>>(command);
    const std::string key = update->key();
    if (update->hasRemoteChanges()) {
      cloud::DocumentPath path{_collection, key};
      auto fromJson = _fromJson;
      auto localOnly = _options.localOnlyFields;
      std::string collection = _collection;
      auto updated =
          store()->runTransaction([path, update, fromJson, localOnly, collection](cloud::DocumentTransaction& tx) {
            return updateInTransaction(tx, path, update, fromJson, localOnly, collection);
          });
      co_await updated;
    }
    if (update->hasLocalChanges()) {
      auto local = loadMarluneObject<T>(key);
      if (!local) throw DireraDataLocalObjectNotFoundException(key);
      auto saved = saveMarluneObject<T>(update->applyLocal(local));
      co_await saved;
    }
  }

  // The query the running sync follows, for diagnostics and tests.
  const std::optional<cloud::Query>& currentQuery() const { return _query; }
  // Completes when every snapshot received so far has been handled.
  rt::Future<void> idle() const { return _chain.isValid() ? _chain : rt::Future<void>::value(); }
  std::string tag() const { return "DireraDataProvider - " + _collection; }

 private:
  std::shared_ptr<cloud::DocumentStore> store() const {
    return _options.firestore ? _options.firestore : cloudDocumentStore(CloudProject::main);
  }

  void startNow() {
    if (_running) return;
    if (_options.syncEnabledFeatureFlag && !isFeatureFlagOn(*_options.syncEnabledFeatureFlag)) {
      Logger::i("Not syncing " + _collection + ": feature flag " + *_options.syncEnabledFeatureFlag + " is off", tag());
      return;
    }
    _running = true;
    ++_generation;
    if (_useSecureSignIn) {
      std::weak_ptr<DireraDataProviderBase> weak = this->shared_from_this();
      _authSubscription = store()->authStateChanges().listen([weak](const std::optional<std::string>&) {
        if (auto self = weak.lock()) self->restartForSignInChange();
      });
      if (!store()->authUid()) {
        Logger::i("Not syncing " + _collection + " while signed out", tag());
        return;
      }
    }
    try {
      follow();
    } catch (...) {
      stopNow();
      throw;
    }
  }

  void stopNow() {
    _subscription.cancel();
    _authSubscription.cancel();
    _subscription = {};
    _authSubscription = {};
    _running = false;
    _query.reset();
    ++_generation;
  }

  void restartForSignInChange() {
    if (!_running) return;
    _subscription.cancel();
    _subscription = {};
    _query.reset();
    ++_generation;
    if (!store()->authUid()) {
      Logger::i("Not syncing " + _collection + " while signed out", tag());
      return;
    }
    try {
      follow();
    } catch (...) {
      Logger::e(std::current_exception(), "Could not restart the sync of " + _collection + " after a sign-in change", tag());
    }
  }

  // Builds the query from the account, the friends and the stored cursor, and listens to it.
  void follow() {
    const std::string owner = _ownerAccountIdGetter();
    if (owner.empty()) {
      Logger::i("Not syncing " + _collection + ": no account", tag());
      return;
    }
    auto metadata = loadMarluneObject<DireraDataProviderMetadata>(std::string(toString(_modelName)));
    auto decision = provider_documents::decideCursor(metadata ? metadata->lastSyncedAtMillis : std::nullopt,
                                                     metadata ? metadata->syncSchemaFingerprint : std::nullopt,
                                                     metadata != nullptr, _fingerprint, _options.strictSchemaFingerprint,
                                                     _collection);
    if (decision.logLine) Logger::i(*decision.logLine, tag());
    _cursor = decision.cursorMillis;
    _metadataCurrent = metadata && _cursor == metadata->lastSyncedAtMillis && metadata->syncSchemaFingerprint == _fingerprint;

    std::vector<std::string> friends;
    if (_options.autoSubscribeFriends) friends = InstalledFriendAccountIdsSource::get()->friendAccountIdsByRecentInteraction();
    auto plan = provider_documents::planQuery(
        {_collection, _options.autoSubscribeAllUsers, _options.autoSubscribeFriends}, owner, friends, _cursor);
    if (plan.limitLogLine) Logger::i(*plan.limitLogLine, tag());
    plan.query.validate();
    _query = plan.query;
    _firstSnapshotSeen = false;

    std::weak_ptr<DireraDataProviderBase> weak = this->shared_from_this();
    const uint64_t generation = _generation;
    _subscription = store()->snapshots(plan.query).listen(
        [weak, generation](const cloud::QuerySnapshot& snapshot) {
          if (auto self = weak.lock()) self->received(snapshot, generation);
        },
        {.onError = [weak, generation](std::exception_ptr error) {
          auto self = weak.lock();
          if (!self || self->_generation != generation) return;
          Logger::e(error, "The sync of " + self->_collection + " stopped", self->tag());
          self->_running = false;
          self->_query.reset();
        }});
  }

  void received(const cloud::QuerySnapshot& snapshot, uint64_t generation) {
    if (generation != _generation) return;
    auto previous = idle();
    _chain = handleAfter(previous, this->weak_from_this(), snapshot, generation);
    if (!_listen && !_firstSnapshotSeen) {
      // A one-shot provider: the first snapshot is all it wants.
      _subscription.cancel();
      _subscription = {};
      _running = false;
    }
    _firstSnapshotSeen = true;
  }

  static rt::Future<void> handleAfter(rt::Future<void> previous, std::weak_ptr<DireraDataProviderBase> weak,
                                      cloud::QuerySnapshot snapshot, uint64_t generation) {
    try {
      co_await previous;
    } catch (...) {
    }
    auto self = weak.lock();
    if (!self || self->_generation != generation) co_return;
    try {
      auto handled = self->handleSnapshot(std::move(snapshot));
      co_await handled;
    } catch (...) {
      Logger::e(std::current_exception(), "Failed to handle a snapshot of " + self->_collection, self->tag());
    }
  }

  // Parses every added or changed document first, so a document that fails (and is not skipped) saves nothing
  // of its snapshot and leaves the cursor where it was.
  rt::Future<void> handleSnapshot(cloud::QuerySnapshot snapshot) {
    std::vector<std::shared_ptr<T>> toSave;
    std::vector<std::string> toDelete;
    std::optional<int64_t> newest = _cursor;
    for (auto& change : snapshot.changes()) {
      if (change.type == cloud::DocumentChangeType::removed) {
        if (_options.applyRemoteDeletes) toDelete.push_back(change.document.id());
        continue;
      }
      std::shared_ptr<T> record;
      try {
        record = parse(change.document);
      } catch (const std::exception& e) {
        if (!_options.skipUnparseableDocuments) throw;
        Logger::w("Skipping unparseable document " + change.document.id() + " of " + _collection + ": " + e.what(), tag());
        continue;
      }
      toSave.push_back(std::move(record));
      auto at = provider_documents::updatedAtMillis(change.document);
      if (at && (!newest || *at > *newest)) newest = at;
    }
    if (!toSave.empty()) {
      auto saved = saveMarluneObjects<T>(std::move(toSave));
      co_await saved;
    }
    for (auto& key : toDelete) {
      auto deleted = deleteMarluneObject<T>(key);
      co_await deleted;
    }
    if (!_metadataCurrent || newest != _cursor) {
      _cursor = newest;
      auto metadata =
          std::make_shared<DireraDataProviderMetadata>(std::string(toString(_modelName)), newest, _fingerprint);
      auto saved = saveMarluneObject<DireraDataProviderMetadata>(std::move(metadata));
      co_await saved;
      _metadataCurrent = true;
    }
  }

  // The document's record, with the device's values of the local-only fields.
  std::shared_ptr<T> parse(const cloud::DocumentSnapshot& document) const {
    auto json = provider_documents::recordJsonOf(document);
    if (!_options.localOnlyFields.empty()) {
      auto local = loadMarluneObject<T>(document.id());
      std::optional<nlohmann::ordered_json> localJson;
      if (local) localJson = local->toJson();
      json = provider_documents::withLocalOnlyFieldsOf(std::move(json), localJson ? &*localJson : nullptr,
                                                       _options.localOnlyFields);
    }
    auto record = _fromJson(json);
    if (!record) throw std::runtime_error("Document " + document.path().toString() + " gave no record");
    return record;
  }

  static rt::Future<void> createInTransaction(cloud::DocumentTransaction& tx, cloud::DocumentPath path,
                                              cloud::Json document, std::string key, std::string collection) {
    auto read = tx.get(path);
    auto existing = co_await read;
    if (existing.exists()) throw DireraDataObjectAlreadyExistsException(key, collection);
    tx.set(path, std::move(document));
  }

  static rt::Future<void> updateInTransaction(cloud::DocumentTransaction& tx, cloud::DocumentPath path,
                                              std::shared_ptr<const DireraDataUpdateCommand<T>> update, FromJson fromJson,
                                              std::vector<std::string> localOnlyFields, std::string collection) {
    auto read = tx.get(path);
    auto snapshot = co_await read;
    if (!snapshot.exists()) throw DireraDataObjectNotFoundException(path.id, collection);
    auto previousData = provider_documents::recordJsonOf(snapshot);
    auto remote = fromJson(previousData);
    if (!remote) throw std::runtime_error("Document " + path.toString() + " gave no record");
    auto next = update->applyRemote(remote);
    auto nextData = provider_documents::withoutLocalOnlyFields(next->toJson(), localOnlyFields);
    const cloud::Json* owner = snapshot.get(provider_documents::kOwnerId);
    auto document = provider_documents::makeDocument(nlohmann::ordered_json(), next->subscriberIds(),
                                                     owner && owner->is_string() ? owner->get<std::string>() : "");
    document[provider_documents::kData] =
        provider_documents::deepMerge(cloud::Json(previousData), cloud::Json(nextData));
    if (!owner || !owner->is_string()) document.erase(provider_documents::kOwnerId);
    tx.set(path, std::move(document));
  }

  const bool _listen;
  const std::string _collection;
  const FromJson _fromJson;
  const std::function<std::string()> _ownerAccountIdGetter;
  const DireraDataModelName _modelName;
  const std::string _fingerprint;
  const bool _useSecureSignIn;
  const DireraDataProviderOptions _options;

  AsyncLock _lock;
  bool _running = false;
  bool _firstSnapshotSeen = false;
  // Whether the stored metadata already holds the cursor and fingerprint this sync runs with.
  bool _metadataCurrent = false;
  uint64_t _generation = 0;  // bumped on every stop and restart: snapshots of an older query are dropped
  std::optional<int64_t> _cursor;
  std::optional<cloud::Query> _query;
  rt::StreamSubscription<cloud::QuerySnapshot> _subscription;
  rt::StreamSubscription<std::optional<std::string>> _authSubscription;
  rt::Future<void> _chain;
};

}  // namespace direra
