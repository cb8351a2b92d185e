// The app's two cloud projects' document stores (the main one, and the "secure" one of cloud backup), as the
// cloud services' start-up sets them; until then, and in tests, each is a store in memory. Also the
// document-store neighbour of the SQL layer, answered from the main store.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "lib/data/sql/neighbours/document_store.h"
#include "platform/cloud/document_store.h"

namespace direra {

enum class CloudProject { main, secure };

std::shared_ptr<cloud::DocumentStore> cloudDocumentStore(CloudProject project = CloudProject::main);
// Installs `store` (null: a fresh store in memory); returns the one it replaced.
std::shared_ptr<cloud::DocumentStore> setCloudDocumentStore(CloudProject project, std::shared_ptr<cloud::DocumentStore> store);

// The desktop's embedded default: both projects' stores on SQLite files in `directory` ("main_documents.sqlite",
// "secure_documents.sqlite"), so documents survive a restart. Throws cloud::CloudException when a file cannot
// be opened; what a store could not read back is logged.
void openLocalCloudDocumentStores(const std::filesystem::path& directory);

// The SQL layer's view of a cloud store: one document's fields, from the store.
class CloudDocumentStoreReader final : public DocumentStore {
 public:
  explicit CloudDocumentStoreReader(std::shared_ptr<cloud::DocumentStore> store = nullptr) : _store(std::move(store)) {}
  rt::Future<std::optional<nlohmann::json>> getServerDocument(std::string collection, std::string documentId) override;

 private:
  std::shared_ptr<cloud::DocumentStore> _store;  // null: the main project's store at each call
};

}  // namespace direra
