#include "lib/model/push/notif_type.h"

#include <array>

namespace direra {

namespace {

constexpr std::array<std::string_view, kNotifTypeCount> kNames = {
    "test", "setGoal", "motivation", "reflect", "petState", "goalReminder", "petMessage", "adventureDone",
    "reactivation", "insightMail", "sleepWindDown", "placeholder11", "goodVibes", "seasonalEventIntro",
    "streakReminder", "sendGoal", "sendGoalReaction", "sendGoalCompletion", "eggInviteAccepted", "photoReaction",
    "eggHatching", "none", "treeTownFriendAdd", "friendGift", "profileActivityReaction", "findABuddyMatchEvent",
    "goalBuddyInvite", "appPauseReminder", "placeholder28", "accountabilityBuddiesGoalShared",
    "accountabilityBuddiesOwnerGoalCompletion", "friendMatchingNewContact", "seasonalEventReminder",
    "seasonalEventReminderDec", "yearRecapReminder", "friendResurrected", "newContact", "resurrectedContact",
    "friendQuestionFirstAnswer", "friendPoke", "widgetRefresh", "socialGoalMicropetsMissedDays", "priorityGoalAdded",
    "priorityGoalCompleted", "priorityGoalFriendSet", "goalBuddyChallengeStart", "goalBuddyGoalCompleted",
    "priorityGoalFriendSetNudge", "friendQuestionPoke", "monthlyChallengePostLike", "friendQuestionGuess",
    "resurrectedUserFollowUp", "friendQuestionAnswerReaction", "moodCheckIn", "monthlyChallengeFriendJoined",
    "monthlyChallengeFriendCompletedGoal", "seasonalShopReminder", "timeCapsuleUnlocked", "timeCapsuleAvailable",
    "placeholder59", "placeholder60", "monthlyChallengeInviteAccepted", "stretchReminder", "gratitudeJarReadyToOpen",
    "gratitudeJarFriendNote", "pinWarehouseSale",
};
static_assert(static_cast<int>(NotifType::pinWarehouseSale) == kNotifTypeCount - 1);

}  // namespace

std::string_view notifTypeName(NotifType type) { return kNames[static_cast<size_t>(type)]; }

std::string notifTypeLogText(NotifType type) { return "NotifType." + std::string(notifTypeName(type)); }

NotifType deserializeNotifType(std::string_view name) {
  for (size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<NotifType>(i);
  }
  return NotifType::none;
}

int notifTypeIndex(NotifType type) { return static_cast<int>(type); }

std::optional<NotifType> notifTypeFromIndex(int index) {
  if (index < 0 || index >= kNotifTypeCount) return std::nullopt;
  return static_cast<NotifType>(index);
}

}  // namespace direra
