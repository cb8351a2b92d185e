// The codecs of the settings whose values neither the codec table nor the shared codecs can store: maps keyed
// by days or date-times, nested maps, a map kept as JSON text and three records. Unlike the shared date-time
// codecs these never skip an entry: anything unreadable fails the read.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "lib/model/settings/neighbours/setting_value_types.h"
#include "lib/model/settings/setting_codecs.h"

namespace direra::perKeyCodecs {

std::shared_ptr<const HiveDataEncoder<std::shared_ptr<SupportRepairState>>> supportRepairState();
std::shared_ptr<const HiveDataEncoder<std::shared_ptr<SupportRepairJournal>>> supportRepairJournal();
std::shared_ptr<const HiveDataEncoder<std::shared_ptr<PendingUserGiftClaim>>> pendingUserGiftClaim();
std::shared_ptr<const HiveDataEncoder<nlohmann::ordered_json>> moodHubBetaDiscovery();
std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<int64_t>>>> rewardTiersToClaimByArea();
std::shared_ptr<const HiveDataEncoder<std::map<int64_t, std::vector<std::string>>>> completedSupportConversations();
std::shared_ptr<const HiveDataEncoder<std::map<std::string, DateTimeMap<int64_t>>>> timedQuestsClaimedState();
std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, int64_t>>> resurrectionVibeDailyCopyVariant();
std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, std::string>>> resurrectionVibeDailyFriendId();
std::shared_ptr<const HiveDataEncoder<std::map<std::string, std::vector<MarluneDate>>>> resurrectionVibeDismissDates();
std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, std::map<std::string, int64_t>>>> socialInteractionsCountDaily();
std::shared_ptr<const HiveDataEncoder<std::map<MarluneDate, std::map<std::string, std::map<std::string, int64_t>>>>>
socialInteractionsCountDailyPerFriend();

}  // namespace direra::perKeyCodecs
