#include "lib/channels/open_files_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {
namespace {

nlohmann::ordered_json toJson(const EncodableValue& v) {
  if (auto b = v.getIf<bool>()) return *b;
  if (auto i = v.asInt()) return *i;
  if (auto d = v.getIf<double>()) return *d;
  if (auto s = v.getIf<std::string>()) return *s;
  return nullptr;
}

const EncodableValue* field(const EncodableMap& map, const char* key) {
  auto it = map.find(EncodableValue(key));
  return it == map.end() ? nullptr : &it->second;
}

}  // namespace

OpenFilesApi::OpenFilesApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kOpenFiles, std::move(suffix), std::move(messenger)) {}

rt::Future<std::optional<EncodableMap>> OpenFilesApi::getOpenFilesSnapshot() {
  return _channel.call("getOpenFilesSnapshot").then([](const EncodableValue& v) -> std::optional<EncodableMap> {
    if (v.isNull()) return std::nullopt;
    auto map = v.getIf<EncodableMap>();
    if (!map) throw PlatformException("invalid-reply", "The host sent an open-files snapshot that is not a map");
    return *map;
  });
}

rt::Future<std::optional<nlohmann::ordered_json>> readOpenFilesLogField() {
  return OpenFilesApi()
      .getOpenFilesSnapshot()
      .then([](const std::optional<EncodableMap>& snapshot) -> std::optional<nlohmann::ordered_json> {
        if (!snapshot) return std::nullopt;
        nlohmann::ordered_json out = nlohmann::ordered_json::object();
        auto limit = field(*snapshot, "limit");
        auto ceiling = field(*snapshot, "ceiling");
        out["limit"] = limit ? toJson(*limit) : nullptr;
        out["ceiling"] = ceiling ? toJson(*ceiling) : nullptr;
        int64_t count = 0;
        nlohmann::ordered_json byKind = nlohmann::ordered_json::object();
        if (auto kinds = field(*snapshot, "by_kind"); kinds && kinds->getIf<EncodableMap>()) {
          for (auto& [kind, n] : *kinds->getIf<EncodableMap>()) {
            auto name = kind.getIf<std::string>();
            auto value = n.asInt();
            if (!name || !value) continue;
            byKind[*name] = *value;
            count += *value;
          }
        }
        out["count"] = count;
        out["by_kind"] = std::move(byKind);
        auto state = field(*snapshot, "app_state");
        out["app_state"] = state ? toJson(*state) : nullptr;
        return out;
      })
      .catchError([](std::exception_ptr) { return std::optional<nlohmann::ordered_json>(); });
}

}  // namespace direra
