#include "lib/data/providers/direra_data_model_name.h"

#include <array>
#include <utility>

namespace direra {
namespace {

constexpr std::array<std::pair<DireraDataModelName, std::string_view>, 19> kNames{{
    {DireraDataModelName::goodVibesEvent, "goodVibesEvent"},
    {DireraDataModelName::friendGiftEvent, "friendGiftEvent"},
    {DireraDataModelName::friendQuestion, "friendQuestion"},
    {DireraDataModelName::friendQuestionCalendarEntry, "friendQuestionCalendarEntry"},
    {DireraDataModelName::friendQuestionAnswer, "friendQuestionAnswer"},
    {DireraDataModelName::friendQuestionGuess, "friendQuestionGuess"},
    {DireraDataModelName::friendQuestionStats, "friendQuestionStats"},
    {DireraDataModelName::gratitudeJarFriendNote, "gratitudeJarFriendNote"},
    {DireraDataModelName::healthSleepSession, "healthSleepSession"},
    {DireraDataModelName::healthDailyActivity, "healthDailyActivity"},
    {DireraDataModelName::publicGoalList, "publicGoalList"},
    {DireraDataModelName::goalChallengeContent, "goalChallengeContent"},
    {DireraDataModelName::goalChallengeStats, "goalChallengeStats"},
    {DireraDataModelName::challengeGoalCompletion, "challengeGoalCompletion"},
    {DireraDataModelName::monthlyChallengeParticipation, "monthlyChallengeParticipation"},
    {DireraDataModelName::monthlyChallengeInvite, "monthlyChallengeInvite"},
    {DireraDataModelName::monthlyChallengePost, "monthlyChallengePost"},
    {DireraDataModelName::monthlyChallengePostLike, "monthlyChallengePostLike"},
    {DireraDataModelName::assetManifest, "assetManifest"},
}};

}  // namespace

std::string_view toString(DireraDataModelName name) {
  for (auto& [n, text] : kNames)
    if (n == name) return text;
  return "unknown";
}

std::optional<DireraDataModelName> direraDataModelNameFromString(std::string_view text) {
  for (auto& [n, t] : kNames)
    if (t == text) return n;
  return std::nullopt;
}

}  // namespace direra
