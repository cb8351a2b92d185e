// Value types of a few settings that belong to other features and are not built yet: the breathing and mail
// kinds (map keys) and the support desk's and gift claim's records. Until their owners build them, a record
// keeps its JSON form whole, so nothing stored is lost in a read and write round trip.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace direra {

enum class BreathingType { calm, sleep, focus, energy, dream, unwind, destress, anxiety, relax, alert, stamina, panic };

// The mailbox's kinds of mail (owned by the profiles and mailbox feature).
enum class MailType : int {};

// A record known only by its JSON object.
template <class Tag>
class JsonFormRecord {
 public:
  explicit JsonFormRecord(nlohmann::ordered_json json = nlohmann::ordered_json::object()) : _json(std::move(json)) {}
  static std::shared_ptr<Tag> fromJson(const nlohmann::ordered_json& json) { return std::make_shared<Tag>(json); }
  const nlohmann::ordered_json& toJson() const { return _json; }
  bool operator==(const JsonFormRecord&) const = default;

 private:
  nlohmann::ordered_json _json;
};

class SupportRepairJournal final : public JsonFormRecord<SupportRepairJournal> {
 public:
  using JsonFormRecord::JsonFormRecord;
};

class PendingUserGiftClaim final : public JsonFormRecord<PendingUserGiftClaim> {
 public:
  using JsonFormRecord::JsonFormRecord;
};

class SupportRepairState final : public JsonFormRecord<SupportRepairState> {
 public:
  using JsonFormRecord::JsonFormRecord;
  // The six collections empty, the last-check time, last-check app version and account id absent.
  static std::shared_ptr<SupportRepairState> empty() {
    return std::make_shared<SupportRepairState>(nlohmann::ordered_json{
        {"appliedAt", nlohmann::ordered_json::object()},
        {"failureCounts", nlohmann::ordered_json::object()},
        {"history", nlohmann::ordered_json::array()},
        {"unsentResults", nlohmann::ordered_json::object()},
        {"reportedAppUpdateVersions", nlohmann::ordered_json::object()},
        {"pendingUserMessages", nlohmann::ordered_json::object()}});
  }
};

}  // namespace direra
