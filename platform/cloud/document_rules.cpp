#include "platform/cloud/document_rules.h"

#include <algorithm>

namespace cloud {

bool AccessRules::allows(const RuleRequest& request) const {
  auto it = _byCollection.find(request.collection);
  const DocumentRule& rule = it != _byCollection.end() ? it->second : _fallback;
  return !rule || rule(request);
}

DocumentRule AccessRules::ownedDocuments(OwnedDocumentOptions options) {
  return [options = std::move(options)](const RuleRequest& r) {
    if (!r.uid || r.uid->empty()) return false;
    const std::string& uid = *r.uid;
    auto ownerOf = [&](const Json* doc) -> std::optional<std::string> {
      if (!doc || !doc->is_object()) return std::nullopt;
      auto it = doc->find(options.ownerField);
      if (it == doc->end() || !it->is_string()) return std::nullopt;
      return it->get<std::string>();
    };
    auto subscribes = [&](const Json* doc) {
      if (!doc || !doc->is_object()) return false;
      auto it = doc->find(options.subscribersField);
      return it != doc->end() && it->is_array() &&
             std::any_of(it->begin(), it->end(), [&](const Json& s) { return s.is_string() && s == uid; });
    };
    switch (r.operation) {
      case RuleOperation::get:
      case RuleOperation::list:
        return true;
      case RuleOperation::create:
        return ownerOf(r.incoming) == uid;
      case RuleOperation::update: {
        auto owner = ownerOf(r.existing);
        if (ownerOf(r.incoming) != owner) return false;
        return owner == uid || (options.subscribersMayUpdate && subscribes(r.existing));
      }
      case RuleOperation::remove:
        return ownerOf(r.existing) == uid;
    }
    return false;
  };
}

}  // namespace cloud
