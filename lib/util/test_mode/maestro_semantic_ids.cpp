#include "lib/util/test_mode/maestro_semantic_ids.h"

#include "lib/util/text_helpers.h"

namespace direra {

namespace {

bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
char toLower(char c) { return isUpper(c) ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string camelToSnakeCase(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    char c = name[i];
    if (isUpper(c) && i > 0) {
      bool afterLower = isLower(name[i - 1]);
      bool beforeLower = i + 1 < name.size() && isLower(name[i + 1]) && isUpper(name[i - 1]);
      if (afterLower || beforeLower) out.push_back('_');
    }
    out.push_back(toLower(c));
  }
  return out;
}

std::string MaestroSemanticIds::itemTile(std::string_view itemId) {
  std::string id(itemId);
  for (auto& c : id) {
    if (c == '-') c = '_';
  }
  return "item.tile." + id;
}

std::string MaestroSemanticIds::shopItemAtIndex(int64_t index) { return "shop.item." + std::to_string(index); }

std::string MaestroSemanticIds::goodVibesOption(std::string_view kindName) {
  return "good_vibes.option." + camelToSnakeCase(kindName);
}

std::string MaestroSemanticIds::profileChallengeAward(std::string_view challengeKey) {
  return "profile.challenge_award." + std::string(challengeKey);
}

std::string MaestroSemanticIds::reportIssueOption(int64_t index) { return "report_issue.option." + std::to_string(index); }

std::string MaestroSemanticIds::treeTownNotifsFriendRow(std::string_view accountId) {
  return "dialog.tree_town_notifs.friend." + asciiLowerCase(accountId);
}

std::string MaestroSemanticIds::debugStoriesRow(std::string_view storyId) {
  return "debug.stories.row." + std::string(storyId);
}

std::string MaestroSemanticIds::debugDriftBox(std::string_view box) { return "debug.drift.box." + std::string(box); }
std::string MaestroSemanticIds::debugDriftBoxOverrideMirrored(std::string_view box) {
  return debugDriftBox(box) + ".override_mirrored";
}
std::string MaestroSemanticIds::debugDriftBoxOverrideDriftRead(std::string_view box) {
  return debugDriftBox(box) + ".override_drift_read";
}
std::string MaestroSemanticIds::debugDriftBoxOverrideWritePrimary(std::string_view box) {
  return debugDriftBox(box) + ".override_drift_write_primary";
}
std::string MaestroSemanticIds::debugDriftBoxOverrideOff(std::string_view box) {
  return debugDriftBox(box) + ".override_off";
}

std::string MaestroSemanticIds::seasonalEventScreenForType(std::string_view typeName) {
  return "screen.seasonal_event." + std::string(typeName);
}

std::string MaestroSemanticIds::seasonalEventTierClaim(bool isPlus, int64_t level) {
  return std::string("seasonal_event.tier_claim.") + (isPlus ? "plus" : "free") + "." + std::to_string(level);
}

std::string MaestroSemanticIds::seasonalEventFreeTierClaimed(int64_t level) {
  return "seasonal_event.free_tier_claimed." + std::to_string(level);
}

}  // namespace direra
