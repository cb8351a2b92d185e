// The kinds of notification, local and pushed. Both a kind's index and its name are stored and sent, so the
// order and the names never change; the placeholders keep the later indexes in place.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace direra {

enum class NotifType {
  test, setGoal, motivation, reflect, petState, goalReminder, petMessage, adventureDone, reactivation, insightMail,
  sleepWindDown, placeholder11, goodVibes, seasonalEventIntro, streakReminder, sendGoal, sendGoalReaction,
  sendGoalCompletion, eggInviteAccepted, photoReaction, eggHatching, none, treeTownFriendAdd, friendGift,
  profileActivityReaction, findABuddyMatchEvent, goalBuddyInvite, appPauseReminder, placeholder28,
  accountabilityBuddiesGoalShared, accountabilityBuddiesOwnerGoalCompletion, friendMatchingNewContact,
  seasonalEventReminder, seasonalEventReminderDec, yearRecapReminder, friendResurrected, newContact,
  resurrectedContact, friendQuestionFirstAnswer, friendPoke, widgetRefresh, socialGoalMicropetsMissedDays,
  priorityGoalAdded, priorityGoalCompleted, priorityGoalFriendSet, goalBuddyChallengeStart, goalBuddyGoalCompleted,
  priorityGoalFriendSetNudge, friendQuestionPoke, monthlyChallengePostLike, friendQuestionGuess,
  resurrectedUserFollowUp, friendQuestionAnswerReaction, moodCheckIn, monthlyChallengeFriendJoined,
  monthlyChallengeFriendCompletedGoal, seasonalShopReminder, timeCapsuleUnlocked, timeCapsuleAvailable,
  placeholder59, placeholder60, monthlyChallengeInviteAccepted, stretchReminder, gratitudeJarReadyToOpen,
  gratitudeJarFriendNote, pinWarehouseSale,
};

inline constexpr int kNotifTypeCount = 66;

std::string_view notifTypeName(NotifType type);
// "NotifType." and the name, as log lines write a kind.
std::string notifTypeLogText(NotifType type);
// The member of that name; none for a name that matches no member.
NotifType deserializeNotifType(std::string_view name);
int notifTypeIndex(NotifType type);
// The member at that index; none outside 0..65.
std::optional<NotifType> notifTypeFromIndex(int index);

}  // namespace direra
