#include "lib/data/sql/neighbours/remote_config_document.h"

#include "lib/data/sql/neighbours/document_store.h"
#include "lib/logging/log.h"

namespace direra {

rt::Future<std::optional<nlohmann::json>> getRemoteConfigDocument(std::string collection, std::string documentId,
                                                                  std::string label) {
  try {
    co_return co_await InstalledDocumentStore::get()
        ->getServerDocument(std::move(collection), std::move(documentId))
        .timeout(rt::Duration::seconds(5));
  } catch (...) {
    Logger::e(std::current_exception(), "Failed to read the remote configuration document", label);
  }
  co_return std::nullopt;
}

}  // namespace direra
