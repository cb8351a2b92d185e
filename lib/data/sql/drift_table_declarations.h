// The tables of the app's SQL database, in creation order, and the declarations of the mirror tables that
// other features own. Each owner completes its table's columns in drift_table_declarations.cpp; until then a
// table holds its key columns and the columns the schema's indexes rely on.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "lib/data/sql/table_schema.h"

// X(kind, getter, ClassName, "sql_table", "box"): kind is `own` for the tables declared with the database
// itself and `declared` for the mirror tables of other features; "box" is empty for a table without a box.
// The order is the creation order ("health_sleep_session" before the segments that refer to it).
#define DIRERA_DRIFT_TABLES(X)                                                                                        \
  X(own, driftMetadataTable, DriftMetadataTable, "drift_metadata", "")                                                \
  X(declared, friendshipDetailsTable, FriendshipDetailsTable, "friendship_details", "friendStats")                    \
  X(declared, treeTownFriendAddEventTable, TreeTownFriendAddEventTable, "tree_town_friend_add_event",                 \
    "treeTownFriendAddEvent")                                                                                         \
  X(declared, inAppNotifTable, InAppNotifTable, "in_app_notif", "inAppNotif")                                         \
  X(declared, giftTable, GiftTable, "gift", "gift")                                                                   \
  X(declared, healthSleepSessionTable, HealthSleepSessionTable, "health_sleep_session", "healthSleepSession")         \
  X(declared, healthSleepStageSegmentTable, HealthSleepStageSegmentTable, "health_sleep_stage_segment", "")           \
  X(declared, healthDailyActivityTable, HealthDailyActivityTable, "health_daily_activity", "healthDailyActivity")     \
  X(declared, goodVibesEventTable, GoodVibesEventTable, "good_vibes_event", "goodVibesEvent")                         \
  X(declared, friendQuestionAnswerTable, FriendQuestionAnswerTable, "friend_question_answer", "friendQuestionAnswer") \
  X(declared, rawContactTable, RawContactTable, "raw_contact", "rawContact")                                          \
  X(declared, profileActivityTable, ProfileActivityTable, "profile_activity", "profileActivity")                      \
  X(declared, profileActivityReactionTable, ProfileActivityReactionTable, "profile_activity_reaction",                \
    "profile_activity_reaction")                                                                                      \
  X(declared, assetManifestTable, AssetManifestTable, "asset_manifest", "asset_manifest")                             \
  X(declared, assetDownloadProgressTable, AssetDownloadProgressTable, "asset_download_progress",                      \
    "asset_download_progress")                                                                                        \
  X(declared, itemProvenanceTable, ItemProvenanceTable, "item_provenance", "itemProvenance2")                         \
  X(declared, sosExerciseTable, SosExerciseTable, "sos_exercise", "sosExercise")                                      \
  X(declared, direraUserTable, DireraUserTable, "friend", "friend")                                                   \
  X(declared, direraUserPetTable, DireraUserPetTable, "friend_pet", "friendPet")                                      \
  X(declared, friendInventoryTable, FriendInventoryTable, "friend_inventory", "friendInventory")                      \
  X(declared, friendGiftEventTable, FriendGiftEventTable, "receive_friend_gift_event", "receiveFriendGiftEvent")      \
  X(declared, friendQuestionTable, FriendQuestionTable, "friend_question", "friendQuestion")                          \
  X(declared, friendQuestionGuessTable, FriendQuestionGuessTable, "friend_question_guess", "friendQuestionGuess")     \
  X(declared, friendQuestionStatsTable, FriendQuestionStatsTable, "friend_question_stats", "friendQuestionStats")     \
  X(declared, mailTable, MailTable, "mail", "mail")                                                                   \
  X(declared, goalChallengeContentTable, GoalChallengeContentTable, "goal_challenge_config", "goalChallengeConfig")   \
  X(declared, goalChallengeProgressTable, GoalChallengeProgressTable, "goal_challenge_progress",                      \
    "goalChallengeProgress")                                                                                          \
  X(declared, goalChallengeStatsTable, GoalChallengeStatsTable, "goal_challenge_stats", "goalChallengeStats")         \
  X(declared, challengeGoalCompletionTable, ChallengeGoalCompletionTable, "challenge_goal_completion",                \
    "challengeGoalCompletion")                                                                                        \
  X(declared, monthlyChallengeParticipationTable, MonthlyChallengeParticipationTable,                                 \
    "monthly_challenge_participation", "monthlyChallengeParticipation")                                               \
  X(declared, goalBuddiesChallengeTable, GoalBuddiesChallengeTable, "goal_buddies_challenge", "goalBuddiesChallenge") \
  X(declared, goalBuddiesIncomingInviteTable, GoalBuddiesIncomingInviteTable, "goal_buddies_incoming_invite",         \
    "goalBuddiesIncomingInvite")                                                                                      \
  X(declared, goalBuddiesOutgoingInviteTable, GoalBuddiesOutgoingInviteTable, "goal_buddies_outgoing_invite",         \
    "goalBuddiesOutgoingInvite")                                                                                      \
  X(declared, sharedAccountabilityGoalTable, SharedAccountabilityGoalTable, "accountability_shared_goal",             \
    "accountabilitySharedGoal")                                                                                       \
  X(declared, publicGoalListTable, PublicGoalListTable, "public_goal_list", "publicGoalList")                         \
  X(declared, referralTable, ReferralTable, "referral", "referral")                                                   \
  X(declared, giveawayCampaignTable, GiveawayCampaignTable, "giveaway_campaign", "giveaway_campaign")                 \
  X(declared, scheduledNotifTable, ScheduledNotifTable, "scheduled_notif", "scheduledNotif")                          \
  X(declared, micropetTable, MicropetTable, "micropet", "micropet")                                                   \
  X(declared, micropetEggTable, MicropetEggTable, "micropet_egg", "micropetEgg")                                      \
  X(declared, petOutfitTable, PetOutfitTable, "pet_outfit", "petOutfit")                                              \
  X(declared, petSavedAppearanceTable, PetSavedAppearanceTable, "pet_saved_appearance", "petSavedAppearance")         \
  X(declared, birdhouseArrangementTable, BirdhouseArrangementTable, "birdhouse_arrangement", "birdhouseArrangement")  \
  X(declared, consumableResourceTable, ConsumableResourceTable, "consumable_resource", "consumableResource")          \
  X(declared, achievementTable, AchievementTable, "achievement", "achievement")                                       \
  X(declared, seasonalEventStateTable, SeasonalEventStateTable, "seasonal_event_state", "seasonalEventState")         \
  X(declared, breathingSessionTable, BreathingSessionTable, "breathing_session", "breathingSession")                  \
  X(declared, movementSessionTable, MovementSessionTable, "movement_session", "movementSession")                      \
  X(declared, timerSessionTable, TimerSessionTable, "timer_session", "timerSession")                                  \
  X(declared, soundscapeSessionTable, SoundscapeSessionTable, "soundscape_session", "soundscapeSession")              \
  X(declared, quizResultTable, QuizResultTable, "quiz", "quiz")                                                       \
  X(declared, flexibleFormTable, FlexibleFormTable, "flexible_form", "flexibleForm")                                  \
  X(declared, completedMultiStepFormTable, CompletedMultiStepFormTable, "multi_step_form", "multiStepForm")           \
  X(declared, activityHelpfulRatingTable, ActivityHelpfulRatingTable, "activity_helpful_rating",                      \
    "activityHelpfulRating")                                                                                          \
  X(declared, queuedRemoteCommandEntryTable, QueuedRemoteCommandEntryTable, "queued_remote_command_entry",            \
    "queuedRemoteCommandEntry")                                                                                       \
  X(declared, direraDataProviderMetadataTable, DireraDataProviderMetadataTable, "direra_data_provider_metadata",      \
    "direraDataProviderMetadata")                                                                                     \
  X(own, settingTable, SettingTable, "setting", "settings")                                                           \
  X(own, secureSettingTable, SecureSettingTable, "secure_setting", "secureSettings")                                  \
  X(declared, bulletTable, BulletTable, "bullet", "bullet")

// X(getter, "index_name", "statement"), in creation order after the tables.
#define DIRERA_DRIFT_INDEXES(X)                                                                                        \
  X(idxSleepAccountStart, "idx_sleep_account_start",                                                                  \
    "CREATE INDEX IF NOT EXISTS idx_sleep_account_start ON health_sleep_session (account_id, start_utc_ms)")          \
  X(idxDailyAccountDate, "idx_daily_account_date",                                                                    \
    "CREATE INDEX IF NOT EXISTS idx_daily_account_date ON health_daily_activity (account_id, date_ymd)")              \
  X(idxBulletRecurring, "idx_bullet_recurring",                                                                       \
    "CREATE INDEX IF NOT EXISTS idx_bullet_recurring ON bullet (document_key) WHERE bullet_type = 4")                 \
  X(idxBulletDt, "idx_bullet_dt", "CREATE INDEX IF NOT EXISTS idx_bullet_dt ON bullet (dt)")

namespace direra {

// The column "document_key" (TEXT, not null), the primary key of every mirror table of a box.
ColumnSchema documentKeyColumn();
// A mirror table keyed by "document_key", with `columns` after the key.
TableSchema documentKeyedTableSchema(std::string name, std::vector<ColumnSchema> columns = {});

// The declaration of a table of another feature, by its SQL name. Throws std::out_of_range for a name that
// is not a declared table.
TableSchema declaredDriftTableSchema(std::string_view sqlName);

}  // namespace direra
