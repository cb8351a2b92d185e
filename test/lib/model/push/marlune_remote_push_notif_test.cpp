#include "lib/model/push/marlune_remote_push_notif.h"

#include <gtest/gtest.h>

namespace direra {
namespace {

TEST(NotifType, IndexesAndNamesAreFixed) {
  EXPECT_EQ(notifTypeIndex(NotifType::goodVibes), 12);
  EXPECT_EQ(notifTypeIndex(NotifType::none), 21);
  EXPECT_EQ(notifTypeIndex(NotifType::goalBuddyChallengeStart), 45);
  EXPECT_EQ(notifTypeIndex(NotifType::goalBuddyGoalCompleted), 46);
  EXPECT_EQ(notifTypeIndex(NotifType::pinWarehouseSale), 65);
  EXPECT_EQ(notifTypeFromIndex(53), NotifType::moodCheckIn);
  EXPECT_EQ(notifTypeFromIndex(66), std::nullopt);
  EXPECT_EQ(notifTypeFromIndex(-1), std::nullopt);
  for (int i = 0; i < kNotifTypeCount; ++i) {
    auto type = *notifTypeFromIndex(i);
    EXPECT_EQ(deserializeNotifType(notifTypeName(type)), type) << i;
  }
  EXPECT_EQ(deserializeNotifType("noSuchKind"), NotifType::none);
  EXPECT_EQ(notifTypeLogText(NotifType::friendPoke), "NotifType.friendPoke");
}

TEST(MarluneRemotePushNotif, TextFormListsTheFieldsInOrder) {
  MarluneRemotePushNotif push{NotifType::goodVibes, "acc1", "Hi", "A hug", {{"a", "1"}, {"b", "2"}},
                              FriendAvatarConfig{"Hugs!", std::nullopt}, true};
  EXPECT_EQ(push.toString(),
            "MarluneRemotePushNotif(goodVibes, acc1, Hi, A hug, {a: 1, b: 2}, friendAvatar: "
            "FriendAvatarConfig(conversationMessage: Hugs!, birdFaceExpression: null), mutableContent: true)");
  EXPECT_EQ(MarluneRemotePushNotif{}.toString(),
            "MarluneRemotePushNotif(none, , , , {}, friendAvatar: null, mutableContent: false)");
}

TEST(FriendAvatarConfig, JsonUsesTheSentKeysAndToleratesBadFields) {
  FriendAvatarConfig avatar{"Liked your update", "happy"};
  EXPECT_EQ(avatar.toJson().dump(), R"({"conversation_message":"Liked your update","bird_face_expression":"happy"})");
  EXPECT_EQ(FriendAvatarConfig::fromJson(nlohmann::json::parse(avatar.toJson().dump())), avatar);
  EXPECT_EQ(FriendAvatarConfig{}.toJson().dump(), "{}");
  EXPECT_EQ(FriendAvatarConfig::fromJson(nlohmann::json::parse(R"({"conversation_message": 3})")), FriendAvatarConfig{});
  EXPECT_EQ(FriendAvatarConfig::fromJson(nlohmann::json::parse("[1]")), FriendAvatarConfig{});
}

}  // namespace
}  // namespace direra
