#include "lib/data/hive/hive_registrar.h"

#include <map>
#include <string>

#include "lib/data/marlune/legacy/legacy_records.h"
#include "lib/data/marlune/marlune_data_storage_registry.h"
#include "lib/data/marlune/queued_remote_command_entry_adapter.h"
#include "lib/data/providers/direra_data_provider_metadata.h"

namespace direra {

namespace {

template <class A>
std::shared_ptr<const boxstore::AnyTypeAdapter> adapterOf() {
  return std::make_shared<A>();
}

constexpr HiveRecordKind typed = HiveRecordKind::typed;
constexpr HiveRecordKind json = HiveRecordKind::json;

// In registration order. The first two are the asset stores, the next three the notification utilities, the
// rest the app's own features.
const HiveRecordRegistration kRecords[] = {
    {"AssetManifest", typed, "asset_manifest", 101, nullptr, nullptr},
    {"AssetDownloadProgress", typed, "asset_download_progress", 105, nullptr, nullptr},
    {"SentNotif", typed, "sentNotif", 31, nullptr, nullptr},
    {"ConsumableResource", typed, "consumableResource", 75, nullptr, nullptr},
    {"ScheduledNotifMetadata", json, "scheduledNotif", -1, nullptr, nullptr},
    {"RawContact", typed, "rawContact", 62, nullptr, nullptr},
    {"SoundscapeSession", typed, "soundscapeSession", 48, nullptr, nullptr},
    {"TimerSession", typed, "timerSession", 59, nullptr, nullptr},
    {"BreathingSession", typed, "breathingSession", 40, nullptr, nullptr},
    {"ActivityHelpfulRating", typed, "activityHelpfulRating", 139, nullptr, nullptr},
    {"MovementSession", typed, "movementSession", 50, nullptr, nullptr},
    {"DireraDay", typed, "day", 7, nullptr, nullptr},
    {"DeprecatedDireraDay", typed, "direra_day", 222, nullptr, nullptr},
    {"DireraUser", typed, "friend", 51, nullptr, nullptr},
    {"GoodVibesEvent", typed, "goodVibesEvent", 55, nullptr, nullptr},
    {"Mail", typed, "mail", 39, nullptr, nullptr},
    {"BirdPet", typed, "birdPets", 19, nullptr, nullptr},
    {"DireraUserPet", typed, "friendPet", 52, nullptr, nullptr},
    {"FriendshipDetails", typed, "friendStats", 56, nullptr, nullptr},
    {"Gift", typed, "gift", 57, nullptr, nullptr},
    {"PetOutfit", typed, "petOutfit", 60, nullptr, nullptr},
    {"PetSavedAppearance", typed, "petSavedAppearance", 64, nullptr, nullptr},
    {"BirdhouseArrangement", typed, "birdhouseArrangement", 65, nullptr, nullptr},
    {"Referral", typed, "referral", 44, nullptr, nullptr},
    {"SeasonalEventState", typed, "seasonalEventState", 69, nullptr, nullptr},
    {"Micropet", typed, "micropet", 70, nullptr, nullptr},
    {"PetKnowledgeStats", typed, "", 28, nullptr, nullptr},
    {"PetWearable", typed, "", 45, nullptr, nullptr},
    {"PetColor", typed, "", 27, nullptr, nullptr},
    {"PetPhysicalAttributes", typed, "", 26, nullptr, nullptr},
    {"PetPersonalities", typed, "", 25, nullptr, nullptr},
    {"PetAffection", typed, "", 24, nullptr, nullptr},
    {"PetEnergy", typed, "", 23, nullptr, nullptr},
    {"MicropetEgg", typed, "micropetEgg", 74, nullptr, nullptr},
    {"TreeTownFriendAddEvent", typed, "treeTownFriendAddEvent", 221, nullptr, nullptr},
    {"TravelEvent", typed, "", 79, nullptr, nullptr},
    {"StreakDay", typed, "streakDay", 77, nullptr, nullptr},
    {"SOSExerciseData", json, "sosExercise", -1, nullptr, nullptr},
    {"QuizResult", typed, "quiz", 43, nullptr, nullptr},
    {"QuizQuestionResponses", typed, "", 42, nullptr, nullptr},
    {"CompletedMultiStepForm", typed, "multiStepForm", 66, nullptr, nullptr},
    {"CompletedMultiStepFormStep", typed, "", 67, nullptr, nullptr},
    {"Bullet", typed, "bullet", 2, nullptr, nullptr},
    {"Tag", typed, "tag", 0, nullptr, nullptr},
    {"Mood", typed, "mood", 5, nullptr, nullptr},
    {"MoodTag", typed, "mood_tag", 84, nullptr, nullptr},
    {"ActionConfig", typed, "", 61, nullptr, nullptr},
    {"Cadence", typed, "", 14, nullptr, nullptr},
    {"Counter", typed, "", 71, nullptr, nullptr},
    {"ItemProvenance", json, "itemProvenance2", -1, nullptr, nullptr},
    {"FriendGiftEvent", json, "receiveFriendGiftEvent", -1, nullptr, nullptr},
    {"FriendInventory", json, "friendInventory", -1, nullptr, nullptr},
    {"FlexibleForm", typed, "flexibleForm", 80, nullptr, nullptr},
    {"ProfileActivity", json, "profileActivity", -1, nullptr, nullptr},
    {"ProfileActivityReaction", json, "profile_activity_reaction", -1, nullptr, nullptr},
    {"Achievement", typed, "achievement", 81, nullptr, nullptr},
    {"CommunityHabit", json, "community_habit", -1, nullptr, nullptr},
    {"CommunityHabitStats", json, "community_habit_stats", -1, nullptr, nullptr},
    {"FindABuddyMatchEvent", json, "findABuddyMatchEvent", -1, nullptr, nullptr},
    {"SelfCareArea", typed, "selfCareArea", 82, nullptr, nullptr},
    {"SelfCareAreaGuidedProgress", typed, "selfCareAreaGuidedProgress", 87, nullptr, nullptr},
    {"GuidedExperienceProgress", typed, "guidedExperienceProgress", 125, nullptr, nullptr},
    {"SelfCareAreaStoppedGoals", typed, "selfCareAreaStoppedGoals", 138, nullptr, nullptr},
    {"RecurringGoalSnoozeDeferral", typed, "recurringGoalSnoozeDeferral", 132, nullptr, nullptr},
    {"GoalOrder", typed, "goalOrder", 149, nullptr, nullptr},
    {"InAppNotif", typed, "inAppNotif", 83, nullptr, nullptr},
    {"GoalBuddiesIncomingInvite", json, "goalBuddiesIncomingInvite", -1, nullptr, nullptr},
    {"GoalBuddiesOutgoingInvite", json, "goalBuddiesOutgoingInvite", -1, nullptr, nullptr},
    {"GoalBuddiesChallenge", json, "goalBuddiesChallenge", -1, nullptr, nullptr},
    {"SelfCareAreaMigrationMetadata", json, "selfCareAreaMigrationMetadata", -1, nullptr, nullptr},
    {"SharedAccountabilityGoal", json, "accountabilitySharedGoal", -1, nullptr, nullptr},
    {"GiveawayCampaign", typed, "giveaway_campaign", 85, nullptr, nullptr},
    {"HealthSleepStageSegment", typed, "", 129, nullptr, nullptr},
    {"HealthSleepSession", typed, "healthSleepSession", 130, nullptr, nullptr},
    {"HealthDailyActivity", typed, "healthDailyActivity", 131, nullptr, nullptr},
    {"GoalChallengeProgress", typed, "goalChallengeProgress", 94, nullptr, nullptr},
    {"GoalChallengeContent", json, "goalChallengeConfig", -1, nullptr, nullptr},
    {"MonthlyChallengeParticipation", typed, "monthlyChallengeParticipation", 117, nullptr, nullptr},
    {"MonthlyChallengeInvite", typed, "monthlyChallengeInvite", 146, nullptr, nullptr},
    {"MonthlyChallengePost", typed, "monthlyChallengePost", 118, nullptr, nullptr},
    {"MonthlyChallengePostLike", typed, "monthlyChallengePostLike", 120, nullptr, nullptr},
    {"ChallengeGoalCompletion", typed, "challengeGoalCompletion", 135, nullptr, nullptr},
    {"GoalChallengeStats", typed, "goalChallengeStats", 136, nullptr, nullptr},
    {"FriendQuestionAnswer", typed, "friendQuestionAnswer", 100, nullptr, nullptr},
    {"FriendQuestionGuess", typed, "friendQuestionGuess", 121, nullptr, nullptr},
    {"FriendQuestionAnswerReaction", typed, "friendQuestionAnswerReaction", 124, nullptr, nullptr},
    {"FriendQuestion", json, "friendQuestion", -1, nullptr, nullptr},
    {"FriendQuestionCalendarEntry", typed, "friendQuestionCalendar", 141, nullptr, nullptr},
    {"GratitudeJarFriendNote", typed, "gratitudeJarFriendNote", 147, nullptr, nullptr},
    {"FriendQuestionStats", typed, "friendQuestionStats", 119, nullptr, nullptr},
    {"PublicGoalList", typed, "publicGoalList", 107, nullptr, nullptr},
    {"PriorityGoalSelection", typed, "priorityGoalSelection", 110, nullptr, nullptr},
    {"DireraDataProviderMetadata", typed, "direraDataProviderMetadata", 111, registerDireraDataProviderMetadata,
     adapterOf<DireraDataProviderMetadataAdapter>},
    {"QueuedRemoteCommandEntry", typed, "queuedRemoteCommandEntry", 114, registerQueuedRemoteCommandEntry,
     adapterOf<QueuedRemoteCommandEntryAdapter>},
    {"SuggestionHistoryEntry", typed, "suggestionHistoryEntry", 115, nullptr, nullptr},
    {"LevelUpGoalState", typed, "levelUpGoalState", 122, nullptr, nullptr},
};

// Type ids of stored types without a box of their own.
const HiveAdapterRegistration kAdapters[] = {
    {1, "TagType", nullptr},
    {3, "BulletType", nullptr},
    {4, "AreaDeprecated", adapterOf<AreaDeprecatedAdapter>},
    {6, "MoodType", nullptr},
    {8, "BulletStatus", nullptr},
    {9, "TagFlagType", nullptr},
    {10, "Sleep", adapterOf<SleepAdapter>},
    {11, "CountTracking", adapterOf<CountTrackingAdapter>},
    {12, "CountTrackingType", adapterOf<CountTrackingTypeAdapter>},
    {13, "BulletSentiment", nullptr},
    {15, "CadencePeriod", nullptr},
    {16, "Month", adapterOf<MonthAdapter>},
    {17, "BirdRarity", adapterOf<BirdRarityAdapter>},
    {18, "CollectedBird", adapterOf<CollectedBirdAdapter>},
    {20, "BirdPetStatus", nullptr},
    {21, "Obstacle", adapterOf<ObstacleAdapter>},
    {22, "PetGrowthStage", nullptr},
    {29, "PetKnowledgeStatus", nullptr},
    {32, "PetKnowledgeType", nullptr},
    {33, "PetPersonalityType", nullptr},
    {34, "DireraUsage", adapterOf<DireraUsageAdapter>},
    {36, "Gender", nullptr},
    {37, "BreathingType", nullptr},
    {38, "MailType", nullptr},
    {41, "QuizType", nullptr},
    {46, "PetLocationType", nullptr},
    {47, "SoundscapeCategoryType", nullptr},
    {49, "MovementGroupType", nullptr},
    {53, "JoyCardEvent", adapterOf<JoyCardEventAdapter>},
    {54, "JoyCardCategoryType", adapterOf<JoyCardCategoryTypeAdapter>},
    {86, "GiveawayCampaignStatus", nullptr},
    {93, "GoalChallengeConfig", nullptr},
    {95, "GoalChallengeStatus", nullptr},
    {96, "ProgressGoalDefinition", nullptr},
    {102, "AssetZipFile", nullptr},
    {103, "AssetFileEntry", nullptr},
    {104, "AssetDownloadState", nullptr},
    {106, "GoalChallengeProduct", nullptr},
    {108, "PublicGoalSummary", nullptr},
    {112, "GoalEngagement", nullptr},
    {113, "SourcedGoal", nullptr},
    {116, "MarluneDate", nullptr},
    {123, "LevelUpGoalOfferAction", nullptr},
    {126, "GuidedExperienceProgressStatus", nullptr},
    {127, "HealthSourcePlatform", nullptr},
    {128, "HealthSleepStage", nullptr},
    {133, "ChallengeGoalQuestion", nullptr},
    {134, "ChallengeGoalQuestionChoice", nullptr},
    {137, "GoalChallengeQuestionStats", nullptr},
    {140, "ActivityHelpfulPromptSource", nullptr},
    {148, "GuidedPassedRungGoal", nullptr},
};

}  // namespace

std::span<const HiveRecordRegistration> hiveRecordRegistrations() { return kRecords; }
std::span<const HiveAdapterRegistration> hiveAdapterRegistrations() { return kAdapters; }

void checkHiveTypeIds(std::span<const HiveRecordRegistration> records,
                      std::span<const HiveAdapterRegistration> adapters) {
  std::map<int, std::string> owners;
  auto claim = [&](int id, const std::string& type, HiveAdapterFactory factory) {
    if (id < 0) return;
    auto [it, fresh] = owners.emplace(id, type);
    if (!fresh) {
      throw HiveTypeIdConflict("type id " + std::to_string(id) + " is given to both " + it->second + " and " + type);
    }
    if (factory && factory()->typeId() != id) {
      throw HiveTypeIdConflict("the adapter of " + type + " writes type id " + std::to_string(factory()->typeId()) +
                               ", not " + std::to_string(id));
    }
  };
  for (const auto& r : records) claim(r.typeId, r.typeName, r.adapter);
  for (const auto& a : adapters) claim(a.typeId, a.typeName, a.adapter);
}

void registerAllDireraObjects() {
  MarluneDataStorageRegistry::resetRegistry();
  for (const auto& r : kRecords) {
    if (r.registerFn) r.registerFn();
  }
}

void HiveRegistrar::registerAdapters(boxstore::BoxStore& store) {
  checkHiveTypeIds(kRecords, kAdapters);
  for (const auto& r : kRecords) {
    if (r.adapter) store.registerAdapter(r.adapter());
  }
  for (const auto& a : kAdapters) {
    if (a.adapter) store.registerAdapter(a.adapter());
  }
}

}  // namespace direra
