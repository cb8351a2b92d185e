#include "lib/data/providers/provider_documents.h"

#include <algorithm>
#include <stdexcept>

namespace direra::provider_documents {

QueryPlan planQuery(const QuerySettings& settings, const std::string& ownerAccountId,
                    const std::vector<std::string>& friendsByRecentInteraction, std::optional<int64_t> cursorMillis) {
  QueryPlan plan{cloud::Query(settings.collectionName), {}, std::nullopt};
  std::optional<cloud::Filter> cursorFilter;
  if (cursorMillis) {
    cursorFilter = cloud::Filter::orFilter({cloud::Filter::isNull(kUpdatedAt),
                                            cloud::Filter::greaterThan(kUpdatedAt, cloud::timestampValue(*cursorMillis * 1000))});
  }
  if (settings.autoSubscribeAllUsers) {
    // every document
  } else if (settings.autoSubscribeFriends) {
    const size_t cursorTerms = cursorFilter ? cursorFilter->disjunctions() : 1;
    const size_t ownFilters = 1;
    const size_t limit = cloud::Query::kMaxDisjunctions / cursorTerms - ownFilters;
    std::vector<std::string> friends;
    for (auto& f : friendsByRecentInteraction) {
      if (f != ownerAccountId && std::find(friends.begin(), friends.end(), f) == friends.end()) friends.push_back(f);
    }
    if (friends.size() > limit) {
      plan.limitLogLine = "Limiting friend query from " + std::to_string(friends.size()) + " to " + std::to_string(limit) +
                          " for collection: " + settings.collectionName;
      friends.resize(limit);
    }
    cloud::Json owners = cloud::Json::array({ownerAccountId});
    for (auto& f : friends) owners.push_back(f);
    plan.followedFriends = friends;
    plan.query = plan.query.where(cloud::Filter::in(kOwnerId, owners));
  } else {
    plan.query = plan.query.where(cloud::Filter::orFilter(
        {cloud::Filter::equal(kOwnerId, ownerAccountId), cloud::Filter::arrayContains(kSubscribers, ownerAccountId)}));
  }
  if (cursorFilter) plan.query = plan.query.where(*cursorFilter);
  return plan;
}

CursorDecision decideCursor(std::optional<int64_t> storedCursorMillis, const std::optional<std::string>& storedFingerprint,
                            bool hasStoredMetadata, const std::string& fingerprint, bool strictSchemaFingerprint,
                            const std::string& collectionName) {
  if (!hasStoredMetadata || !storedCursorMillis) return {std::nullopt, std::nullopt};
  const bool changed = storedFingerprint ? *storedFingerprint != fingerprint : strictSchemaFingerprint;
  if (!changed) return {storedCursorMillis, std::nullopt};
  return {std::nullopt, "Sync schema changed for " + collectionName + " (" + storedFingerprint.value_or("") + " -> " +
                            fingerprint + "); dropping the sync cursor for a full re-fetch"};
}

nlohmann::ordered_json withoutLocalOnlyFields(nlohmann::ordered_json recordJson, const std::vector<std::string>& localOnlyFields) {
  if (recordJson.is_object()) {
    for (auto& f : localOnlyFields) recordJson.erase(f);
  }
  return recordJson;
}

nlohmann::ordered_json withLocalOnlyFieldsOf(nlohmann::ordered_json cloudJson, const nlohmann::ordered_json* localJson,
                                             const std::vector<std::string>& localOnlyFields) {
  if (!cloudJson.is_object()) return cloudJson;
  for (auto& f : localOnlyFields) {
    if (localJson && localJson->is_object() && localJson->contains(f)) {
      cloudJson[f] = (*localJson)[f];
    } else {
      cloudJson.erase(f);
    }
  }
  return cloudJson;
}

cloud::Json makeDocument(const nlohmann::ordered_json& data, const std::vector<std::string>& subscriberIds,
                         const std::string& ownerAccountId) {
  cloud::Json doc = cloud::Json::object();
  doc[kData] = cloud::Json(data);
  doc[kSubscribers] = subscriberIds;
  doc[kOwnerId] = ownerAccountId;
  doc[kUpdatedAt] = cloud::FieldValue::serverTimestamp();
  return doc;
}

cloud::Json deepMerge(const cloud::Json& previous, const cloud::Json& next) {
  if (!previous.is_object() || !next.is_object() || cloud::isTimestamp(previous) || cloud::isTimestamp(next)) return next;
  cloud::Json out = previous;
  for (auto it = next.begin(); it != next.end(); ++it) {
    auto existing = out.find(it.key());
    out[it.key()] = existing != out.end() ? deepMerge(*existing, *it) : *it;
  }
  return out;
}

nlohmann::ordered_json recordJsonOf(const cloud::DocumentSnapshot& document) {
  const cloud::Json* data = document.get(kData);
  if (!data || !data->is_object()) {
    throw std::runtime_error("Document " + document.path().toString() + " has no " + kData + " map");
  }
  return nlohmann::ordered_json(*data);
}

std::optional<int64_t> updatedAtMillis(const cloud::DocumentSnapshot& document) {
  const cloud::Json* at = document.get(kUpdatedAt);
  if (!at) return std::nullopt;
  auto micros = cloud::timestampMicros(*at);
  if (!micros) return std::nullopt;
  return *micros / 1000;
}

}  // namespace direra::provider_documents
