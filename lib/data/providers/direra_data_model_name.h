// The model names of the cloud data providers. A name keys the provider's stored sync metadata: stored names
// never change.
#pragma once

#include <optional>
#include <string_view>

namespace direra {

enum class DireraDataModelName {
  goodVibesEvent,
  friendGiftEvent,
  friendQuestion,
  friendQuestionCalendarEntry,
  friendQuestionAnswer,
  friendQuestionGuess,
  friendQuestionStats,
  gratitudeJarFriendNote,
  healthSleepSession,
  healthDailyActivity,
  publicGoalList,
  goalChallengeContent,
  goalChallengeStats,
  challengeGoalCompletion,
  monthlyChallengeParticipation,
  monthlyChallengeInvite,
  monthlyChallengePost,
  monthlyChallengePostLike,
  assetManifest,
};

std::string_view toString(DireraDataModelName name);
std::optional<DireraDataModelName> direraDataModelNameFromString(std::string_view text);

}  // namespace direra
