// The cloud document store: one document of a collection as the server holds it.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/util/installed.h"
#include "platform/cloud/document_store.h"
#include "platform/runtime/future.h"

namespace direra {

class DocumentStore {
 public:
  virtual ~DocumentStore() = default;
  // The document's data from the server (not a local cache), or none when it does not exist.
  virtual rt::Future<std::optional<nlohmann::json>> getServerDocument(std::string collection,
                                                                      std::string documentId) = 0;
};

// No cloud project: no document exists.
class NullDocumentStore final : public DocumentStore {
 public:
  rt::Future<std::optional<nlohmann::json>> getServerDocument(std::string, std::string) override {
    return rt::Future<std::optional<nlohmann::json>>::value(std::nullopt);
  }
};

// Over one of the platform's cloud document stores (the app's default instance, installed at start-up).
class CloudBackedDocumentStore final : public DocumentStore {
 public:
  explicit CloudBackedDocumentStore(std::shared_ptr<cloud::DocumentStore> store) : _store(std::move(store)) {}
  rt::Future<std::optional<nlohmann::json>> getServerDocument(std::string collection, std::string documentId) override {
    return _store->get(cloud::DocumentPath{std::move(collection), std::move(documentId)})
        .then([](const cloud::DocumentSnapshot& snapshot) -> std::optional<nlohmann::json> {
          if (!snapshot.exists()) return std::nullopt;
          return snapshot.data();
        });
  }

 private:
  std::shared_ptr<cloud::DocumentStore> _store;
};

using InstalledDocumentStore = Installed<DocumentStore, NullDocumentStore>;

}  // namespace direra
