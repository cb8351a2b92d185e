#include "lib/data/providers/cloud_document_stores.h"

#include <mutex>

#include "lib/logging/log.h"

namespace direra {
namespace {

std::mutex& storesMutex() {
  static std::mutex m;
  return m;
}
std::shared_ptr<cloud::DocumentStore>& slot(CloudProject project) {
  static std::shared_ptr<cloud::DocumentStore> main = cloud::DocumentStore::inMemory();
  static std::shared_ptr<cloud::DocumentStore> secure = cloud::DocumentStore::inMemory();
  return project == CloudProject::main ? main : secure;
}

}  // namespace

std::shared_ptr<cloud::DocumentStore> cloudDocumentStore(CloudProject project) {
  std::lock_guard lock(storesMutex());
  return slot(project);
}

std::shared_ptr<cloud::DocumentStore> setCloudDocumentStore(CloudProject project, std::shared_ptr<cloud::DocumentStore> store) {
  if (!store) store = cloud::DocumentStore::inMemory();
  std::lock_guard lock(storesMutex());
  std::swap(slot(project), store);
  return store;
}

void openLocalCloudDocumentStores(const std::filesystem::path& directory) {
  cloud::DocumentStoreOptions options{.onProblem = [](const std::string& problem) {
    Logger::w(problem, "CloudDocumentStore");
  }};
  auto main = cloud::DocumentStore::openSqlite(directory / "main_documents.sqlite", options);
  auto secure = cloud::DocumentStore::openSqlite(directory / "secure_documents.sqlite", options);
  setCloudDocumentStore(CloudProject::main, std::move(main));
  setCloudDocumentStore(CloudProject::secure, std::move(secure));
}

rt::Future<std::optional<nlohmann::json>> CloudDocumentStoreReader::getServerDocument(std::string collection,
                                                                                   std::string documentId) {
  auto store = _store ? _store : cloudDocumentStore(CloudProject::main);
  return store->get(cloud::DocumentPath{std::move(collection), std::move(documentId)})
      .then([](const cloud::DocumentSnapshot& snapshot) -> std::optional<nlohmann::json> {
        if (!snapshot.exists()) return std::nullopt;
        return snapshot.data();
      });
}

}  // namespace direra
