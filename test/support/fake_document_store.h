// A cloud document store for a test: documents set by the test, a scripted failure, or a read that never
// answers (to test time-outs). Installed as the app's document store while the scope lives.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "lib/data/sql/neighbours/document_store.h"

namespace direra::testing {

class FakeDocumentStore final : public DocumentStore {
 public:
  rt::Future<std::optional<nlohmann::json>> getServerDocument(std::string collection, std::string id) override {
    ++reads;
    if (neverAnswer) return _pending.future();
    if (failure) return rt::Future<std::optional<nlohmann::json>>::error(failure);
    auto it = documents.find({collection, id});
    if (it == documents.end()) return rt::Future<std::optional<nlohmann::json>>::value(std::nullopt);
    return rt::Future<std::optional<nlohmann::json>>::value(it->second);
  }

  void setDocument(const std::string& collection, const std::string& id, nlohmann::json data) {
    documents[{collection, id}] = std::move(data);
  }

  std::map<std::pair<std::string, std::string>, nlohmann::json> documents;
  std::exception_ptr failure;
  bool neverAnswer = false;
  int reads = 0;

 private:
  rt::Completer<std::optional<nlohmann::json>> _pending;
};

class ScopedFakeDocumentStore {
 public:
  ScopedFakeDocumentStore() : _previous(InstalledDocumentStore::set(store)) {}
  ~ScopedFakeDocumentStore() { InstalledDocumentStore::set(_previous); }
  ScopedFakeDocumentStore(const ScopedFakeDocumentStore&) = delete;
  ScopedFakeDocumentStore& operator=(const ScopedFakeDocumentStore&) = delete;

  std::shared_ptr<FakeDocumentStore> store = std::make_shared<FakeDocumentStore>();

 private:
  std::shared_ptr<DocumentStore> _previous;
};

}  // namespace direra::testing
