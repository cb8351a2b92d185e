// Stable accessibility identifiers that the end-to-end tests tap; they never change once a test uses them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace direra {

struct MaestroSemanticIds {
  // "item.tile." + the item id with every "-" replaced by "_".
  static std::string itemTile(std::string_view itemId);
  static std::string shopItemAtIndex(int64_t index);
  // "good_vibes.option." + the kind's name in snake case.
  static std::string goodVibesOption(std::string_view kindName);
  static std::string profileChallengeAward(std::string_view challengeKey);
  static std::string reportIssueOption(int64_t index);
  // The account id in lower case.
  static std::string treeTownNotifsFriendRow(std::string_view accountId);
  static std::string debugStoriesRow(std::string_view storyId);
  static std::string debugDriftBox(std::string_view box);
  static std::string debugDriftBoxOverrideMirrored(std::string_view box);
  static std::string debugDriftBoxOverrideDriftRead(std::string_view box);
  static std::string debugDriftBoxOverrideWritePrimary(std::string_view box);
  static std::string debugDriftBoxOverrideOff(std::string_view box);
  static std::string seasonalEventScreenForType(std::string_view typeName);
  static std::string seasonalEventTierClaim(bool isPlus, int64_t level);
  static std::string seasonalEventFreeTierClaimed(int64_t level);
};

// "goodVibes" → "good_vibes"; runs of capitals stay one word ("sendHTTPRequest" → "send_http_request").
std::string camelToSnakeCase(std::string_view name);

}  // namespace direra
