// A push sent to or received from another account, and the friend's avatar that can accompany it.
#pragma once

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "lib/model/push/notif_type.h"

namespace direra {

// How a friend's avatar accompanies a push (a communication-style notification).
struct FriendAvatarConfig {
  std::optional<std::string> conversationMessage;
  std::optional<std::string> birdFaceExpression;

  // {"conversation_message", "bird_face_expression"}, each only when present.
  nlohmann::ordered_json toJson() const;
  // Fields that are missing or not texts read as none.
  static FriendAvatarConfig fromJson(const nlohmann::json& json);
  // "FriendAvatarConfig(conversationMessage: …, birdFaceExpression: …)", "null" for a missing field.
  std::string toString() const;
  bool operator==(const FriendAvatarConfig&) const = default;
};

struct MarluneRemotePushNotif {
  NotifType notifType = NotifType::none;
  std::string fromAccountId;
  std::string notifTitle;
  std::string notifBody;
  std::map<std::string, std::string> data;
  std::optional<FriendAvatarConfig> friendAvatar;
  bool mutableContent = false;

  // "MarluneRemotePushNotif(goodVibes, acc, title, body, {k: v}, friendAvatar: …, mutableContent: false)".
  std::string toString() const;
  bool operator==(const MarluneRemotePushNotif&) const = default;
};

}  // namespace direra
