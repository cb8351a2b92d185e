// The rules a cloud data provider follows at the level of documents: their layout ("_data", "_subscribers",
// "_ownerId", "_updatedAt"), which documents it follows, when its sync cursor stands, and how an update
// merges. Kept apart from the record type so they are written once.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/document_store.h"

namespace direra::provider_documents {

inline constexpr const char* kData = "_data";
inline constexpr const char* kSubscribers = "_subscribers";
inline constexpr const char* kOwnerId = "_ownerId";
inline constexpr const char* kUpdatedAt = "_updatedAt";

struct QuerySettings {
  std::string collectionName;
  bool autoSubscribeAllUsers = false;
  bool autoSubscribeFriends = false;
};

struct QueryPlan {
  cloud::Query query;
  // The friends followed, and, when the list had to be cut, the line that says so.
  std::vector<std::string> followedFriends;
  std::optional<std::string> limitLogLine;
};

// With every user: every document. With friends: documents owned by the user or one of the friends (cut to
// what the store's 30 disjunctions leave). Otherwise: documents the user owns or subscribes to. With a cursor,
// only documents without an update time or updated after it.
QueryPlan planQuery(const QuerySettings& settings, const std::string& ownerAccountId,
                    const std::vector<std::string>& friendsByRecentInteraction, std::optional<int64_t> cursorMillis);

struct CursorDecision {
  std::optional<int64_t> cursorMillis;
  std::optional<std::string> logLine;  // info line when a stored cursor is dropped
};
// Whether the stored cursor still stands for records of `fingerprint`.
CursorDecision decideCursor(std::optional<int64_t> storedCursorMillis, const std::optional<std::string>& storedFingerprint,
                            bool hasStoredMetadata, const std::string& fingerprint, bool strictSchemaFingerprint,
                            const std::string& collectionName);

// The record's JSON without the fields that stay on the device.
nlohmann::ordered_json withoutLocalOnlyFields(nlohmann::ordered_json recordJson, const std::vector<std::string>& localOnlyFields);
// The cloud's JSON with the device's values of the local-only fields (removed when there is no local record
// or it lacks them).
nlohmann::ordered_json withLocalOnlyFieldsOf(nlohmann::ordered_json cloudJson, const nlohmann::ordered_json* localJson,
                                             const std::vector<std::string>& localOnlyFields);

// A document of the layout: data, subscribers, owner, and the server's time.
cloud::Json makeDocument(const nlohmann::ordered_json& data, const std::vector<std::string>& subscriberIds,
                         const std::string& ownerAccountId);
// `next` merged over `previous`: maps key by key, recursively; any other value replaced whole.
cloud::Json deepMerge(const cloud::Json& previous, const cloud::Json& next);

// The record JSON in a document; throws std::runtime_error (naming the document, never its contents) when the
// document has no "_data" map.
nlohmann::ordered_json recordJsonOf(const cloud::DocumentSnapshot& document);
// The document's update time in milliseconds, when it has one.
std::optional<int64_t> updatedAtMillis(const cloud::DocumentSnapshot& document);

}  // namespace direra::provider_documents
