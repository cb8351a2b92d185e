// Access rules of the document store: every request carries the signed-in user's id, and a rule per
// collection decides whether that user may read or write the document. Each feature that owns a collection
// installs its rule; collections without one are open.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/cloud/document_values.h"

namespace cloud {

struct DocumentPath;

enum class RuleOperation { get, list, create, update, remove };

struct RuleRequest {
  RuleOperation operation;
  std::optional<std::string> uid;  // none: nobody is signed in
  const std::string& collection;
  const std::string& documentId;
  const Json* existing;  // the stored document, null when there is none
  const Json* incoming;  // the document as the write would leave it; null for reads and deletes
};

using DocumentRule = std::function<bool(const RuleRequest&)>;

class AccessRules {
 public:
  // Every request is allowed (the default, and the emulation's choice for collections nobody claimed).
  static AccessRules open() { return AccessRules(); }

  AccessRules& collection(std::string name, DocumentRule rule) {
    _byCollection[std::move(name)] = std::move(rule);
    return *this;
  }
  AccessRules& otherCollections(DocumentRule rule) {
    _fallback = std::move(rule);
    return *this;
  }
  bool allows(const RuleRequest& request) const;

  struct OwnedDocumentOptions {
    std::string ownerField = "_ownerId";
    std::string subscribersField = "_subscribers";
    bool subscribersMayUpdate = false;  // a subscriber may change the document but not its owner
  };
  // Documents that hold their owner's id: any signed-in user reads; a user creates only documents they own,
  // and updates or deletes only documents they own (or, when allowed, subscribe to); nobody hands a document
  // over to another owner.
  static DocumentRule ownedDocuments(OwnedDocumentOptions options);
  static DocumentRule ownedDocuments() { return ownedDocuments(OwnedDocumentOptions{}); }

 private:
  std::map<std::string, DocumentRule, std::less<>> _byCollection;
  DocumentRule _fallback;
};

}  // namespace cloud
