#include "lib/data/providers/direra_data_provider_settings.h"

#include <map>
#include <stdexcept>

namespace direra {
namespace {

using M = DireraDataModelName;

std::map<M, DireraDataProviderSettings> buildSettings() {
  std::map<M, DireraDataProviderSettings> s;
  auto add = [&s](DireraDataProviderSettings settings) { s.emplace(settings.modelName, std::move(settings)); };
  add({M::goodVibesEvent, "goodVibesEvent",
       "category_int,current_streak_length,custom_message,drawing,event_time,event_uuid,from_account_id,gift_item_id,"
       "gift_wrapping_color,goal_buddy_challenge_uuid,is_from_community,is_from_friend_add_flow,is_npc_good_vibe,"
       "shared_accountability_goal_uuid,story_answers,story_id,subcategory_int,to_account_id",
       true, false, {.localOnlyFields = {"is_seen", "seen_time"}}});
  add({M::friendGiftEvent, "friendGiftEvent",
       "created_at_timestamp_millis_since_epoch,from_account_id,gift_type,item_id,item_provenance,to_account_id,uuid,"
       "wrapping_color",
       true, false, {.localOnlyFields = {"is_seen", "is_claimed"}}});
  add({M::friendQuestion, "friendQuestion", "bodyText,buttonCta,headlineText,index,questionId,smsCopy,text,type", false,
       false, {.autoSubscribeAllUsers = true, .skipUnparseableDocuments = true}});
  add({M::friendQuestionCalendarEntry, "friendQuestionCalendar", "date,question_id,replaced_question_ids", false, false,
       {.autoSubscribeAllUsers = true}});
  add({M::friendQuestionAnswer, "friendQuestionAnswer", "account_id,answered_at,choice_id,question_id,updated_at", true,
       false, {.autoSubscribeFriends = true}});
  add({M::friendQuestionGuess, "friendQuestionGuess",
       "guessed_at,guessed_choice_id,guessee_account_id,guesser_account_id,question_id,updated_at", true, false,
       {.autoSubscribeFriends = true}});
  add({M::friendQuestionStats, "friendQuestionStats", "question_id,responses_by_choice_id,total_responses", false, false,
       {}});
  add({M::gratitudeJarFriendNote, "gratitudeJarFriendNote",
       "created_ts,from_account_id,jar_key,prompt_index,text,to_account_id,uuid", true, false,
       {.syncEnabledFeatureFlag = "gratitude_jar"}});
  add({M::healthSleepSession, "healthSleepSession",
       "account_id,created_at_utc,duration_ms,end_utc,source_platform,stages,start_utc,timezone,updated_at_utc", true,
       false, {.syncEnabledFeatureFlag = "health_data_integration"}});
  add({M::healthDailyActivity, "healthDailyActivity",
       "account_id,active_energy_kcal,active_minutes,created_at_utc,date_ymd,source_platform,steps,updated_at_utc,"
       "vo2_max,workout_minutes",
       true, false, {.syncEnabledFeatureFlag = "health_data_integration"}});
  add({M::publicGoalList, "publicGoalsPrototype", "date_string,engagements,goals,owner_account_id,sourced_goals", true,
       false, {.autoSubscribeFriends = true}});
  add({M::goalChallengeContent, "goalChallengeConfig", "challenge_key,challenge_name,description,goal_definitions", true,
       false, {.autoSubscribeAllUsers = true, .strictSchemaFingerprint = true}});
  add({M::goalChallengeStats, "goalChallengeStats", "challenge_key,goal_stats,total_participants", true, false, {}});
  add({M::challengeGoalCompletion, "challengeGoalCompletion",
       "account_id,challenge_key,choice_id,completed_at,day_dt,deletion_timestamp,goal_definition_id", true, false,
       {.autoSubscribeFriends = true, .syncEnabledFeatureFlag = "social_goal_challenge_v2"}});
  add({M::monthlyChallengeParticipation, "monthlyChallengeParticipation",
       "account_id,challenge_key,deletion_timestamp,goals_completed,is_public_progress,joined_ts,last_updated_ts,status,"
       "total_goals",
       true, false, {.autoSubscribeFriends = true, .syncEnabledFeatureFlag = "social_goal_challenge_v2"}});
  add({M::monthlyChallengeInvite, "monthlyChallengeInvite",
       "challenge_key,created_ts,deletion_timestamp,expires_ts,from_account_id,to_account_id,uuid", true, false,
       {.applyRemoteDeletes = true, .localOnlyFields = {"is_seen", "is_declined"},
        .syncEnabledFeatureFlag = "challenge_friend_invite"}});
  add({M::monthlyChallengePost, "monthlyChallengePost",
       "author_account_id,challenge_key,created_ts,day_dt,deletion_timestamp,goal_definition_id,goal_text,goal_uuid,"
       "photo_ref,post_uuid,prompt_text,response_text",
       true, false, {.autoSubscribeFriends = true, .syncEnabledFeatureFlag = "social_goal_challenge"}});
  add({M::monthlyChallengePostLike, "monthlyChallengePostLike",
       "challenge_key,created_ts,deletion_timestamp,goal_uuid,liker_account_id,post_author_account_id,post_uuid", true,
       false,
       {.autoSubscribeFriends = true, .localOnlyFields = {"is_seen"}, .syncEnabledFeatureFlag = "social_goal_challenge"}});
  return s;
}

}  // namespace

const DireraDataProviderSettings& direraDataProviderSettings(DireraDataModelName modelName) {
  static const auto settings = buildSettings();
  auto it = settings.find(modelName);
  if (it == settings.end()) {
    throw std::out_of_range("No provider settings for " + std::string(toString(modelName)));
  }
  return it->second;
}

}  // namespace direra
