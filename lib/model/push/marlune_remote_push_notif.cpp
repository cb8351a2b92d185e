#include "lib/model/push/marlune_remote_push_notif.h"

namespace direra {

namespace {

std::optional<std::string> textField(const nlohmann::json& json, const char* key) {
  if (!json.is_object()) return std::nullopt;
  auto it = json.find(key);
  if (it == json.end() || !it->is_string()) return std::nullopt;
  return it->get<std::string>();
}

}  // namespace

nlohmann::ordered_json FriendAvatarConfig::toJson() const {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  if (conversationMessage) json["conversation_message"] = *conversationMessage;
  if (birdFaceExpression) json["bird_face_expression"] = *birdFaceExpression;
  return json;
}

FriendAvatarConfig FriendAvatarConfig::fromJson(const nlohmann::json& json) {
  return FriendAvatarConfig{textField(json, "conversation_message"), textField(json, "bird_face_expression")};
}

std::string FriendAvatarConfig::toString() const {
  return "FriendAvatarConfig(conversationMessage: " + conversationMessage.value_or("null") +
         ", birdFaceExpression: " + birdFaceExpression.value_or("null") + ")";
}

std::string MarluneRemotePushNotif::toString() const {
  std::string dataText = "{";
  bool first = true;
  for (const auto& [key, value] : data) {
    if (!first) dataText += ", ";
    first = false;
    dataText += key + ": " + value;
  }
  dataText += "}";
  return "MarluneRemotePushNotif(" + std::string(notifTypeName(notifType)) + ", " + fromAccountId + ", " + notifTitle +
         ", " + notifBody + ", " + dataText + ", friendAvatar: " + (friendAvatar ? friendAvatar->toString() : "null") +
         ", mutableContent: " + (mutableContent ? "true" : "false") + ")";
}

}  // namespace direra
