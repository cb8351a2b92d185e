// A scriptable home scene (birdhouse, ground and sky colours) for the home-screen colour helpers.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "lib/util/ui/home_scene_source.h"
#include "test/support/fake_util_sources.h"

namespace direra::testing {

class FakeHomeSceneSource final : public HomeSceneSource {
 public:
  std::optional<BirdhouseArrangementLook> birdhouseWhilePetInside() const override { return birdhouse; }
  bool isBirdhouseLightOn() const override { return lightOn; }
  bool isPetFlying() const override { return flying; }
  ui::Color currentLocationGroundColor() const override { return ground; }
  ui::Color locationGroundColorByType(const std::string& type) const override {
    auto it = groundByType.find(type);
    return it == groundByType.end() ? ground : it->second;
  }
  ui::Color currentSkyColor() const override { return sky; }
  std::optional<BirdhouseArrangementLook> birdhouse;
  bool lightOn = true;
  bool flying = false;
  ui::Color ground = ui::Color(0xFF80C060);
  ui::Color sky = ui::Color(0xFF90D0F0);
  std::map<std::string, ui::Color> groundByType;
};
using ScopedHomeScene = ScopedInstall<InstalledHomeSceneSource, FakeHomeSceneSource>;

}  // namespace direra::testing
