#include "lib/channels/widget_render_api.h"

#include "lib/channels/host_api_types.h"

namespace direra {
namespace {

rt::Future<std::optional<std::vector<uint8_t>>> renderPng(const HostApiChannel& channel, std::string entryJson) {
  return channel.call("renderEntryPng", EncodableList{std::move(entryJson)})
      .then([](const EncodableValue& v) -> std::optional<std::vector<uint8_t>> {
        if (v.isNull()) return std::nullopt;
        auto bytes = v.getIf<std::vector<uint8_t>>();
        if (!bytes) throw PlatformException("invalid-reply", "The host sent a rendered entry that is not bytes");
        return *bytes;
      });
}

}  // namespace

PetWidgetRenderApi::PetWidgetRenderApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kPetWidgetRender, std::move(suffix), std::move(messenger)) {}

rt::Future<std::optional<std::vector<uint8_t>>> PetWidgetRenderApi::renderEntryPng(std::string entryJson) {
  return renderPng(_channel, std::move(entryJson));
}

StreakWidgetRenderApi::StreakWidgetRenderApi(std::string suffix, std::shared_ptr<host::BinaryMessenger> messenger)
    : _channel(host_api::kStreakWidgetRender, std::move(suffix), std::move(messenger)) {}

rt::Future<std::optional<std::vector<uint8_t>>> StreakWidgetRenderApi::renderEntryPng(std::string entryJson) {
  return renderPng(_channel, std::move(entryJson));
}

}  // namespace direra
