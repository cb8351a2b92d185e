// What the home screen's colours need of the pet and its world (owned by the pet, birdhouse and location
// features): where the pet is, the equipped birdhouse arrangement's floor, the location's ground and sky.
#pragma once

#include <optional>
#include <string>

#include "lib/util/installed.h"
#include "platform/ui/painting/color.h"

namespace direra {

struct BirdhouseArrangementLook {
  std::string arrangementId;
  // The floor colours for the lamp on and off; none when the arrangement paints no floor colour.
  std::optional<ui::Color> floorColorLightOn;
  std::optional<ui::Color> floorColorLightOff;
};

class HomeSceneSource {
 public:
  virtual ~HomeSceneSource() = default;
  // The equipped arrangement while the current pet is in its birdhouse; none otherwise.
  virtual std::optional<BirdhouseArrangementLook> birdhouseWhilePetInside() const = 0;
  virtual bool isBirdhouseLightOn() const = 0;
  // True while the pet flies to an adventure.
  virtual bool isPetFlying() const = 0;
  // Ground colour of the current pet's current location at the current time, and of a location type.
  virtual ui::Color currentLocationGroundColor() const = 0;
  virtual ui::Color locationGroundColorByType(const std::string& locationType) const = 0;
  virtual ui::Color currentSkyColor() const = 0;
};

// Before the pet's world is installed: no birdhouse, not flying, a plain meadow green and a day-sky blue.
class NullHomeSceneSource final : public HomeSceneSource {
 public:
  static constexpr ui::Color kGround = ui::Color(0xFFB9DC8E);
  static constexpr ui::Color kSky = ui::Color(0xFFBFE3F5);
  std::optional<BirdhouseArrangementLook> birdhouseWhilePetInside() const override { return std::nullopt; }
  bool isBirdhouseLightOn() const override { return true; }
  bool isPetFlying() const override { return false; }
  ui::Color currentLocationGroundColor() const override { return kGround; }
  ui::Color locationGroundColorByType(const std::string&) const override { return kGround; }
  ui::Color currentSkyColor() const override { return kSky; }
};

using InstalledHomeSceneSource = Installed<HomeSceneSource, NullHomeSceneSource>;

}  // namespace direra
