#include "lib/util/ui/home_screen_colors.h"

#include "lib/util/ui/color_helpers.h"
#include "lib/util/ui/home_scene_source.h"

namespace direra {

ui::Color getHomeScreenBackgroundColor(std::optional<bool> isLightOn) {
  const auto scene = InstalledHomeSceneSource::get();
  if (const auto birdhouse = scene->birdhouseWhilePetInside()) {
    const bool lightOn = isLightOn.value_or(scene->isBirdhouseLightOn());
    const auto& floor = lightOn ? birdhouse->floorColorLightOn : birdhouse->floorColorLightOff;
    if (floor) return *floor;
  }
  return getLocationOrFlyingBackgroundColor();
}

ui::Color getHomeScreenCardColor() { return darkenColor(getHomeScreenBackgroundColor(), 0.07); }

ui::Color getHomeScreenCardFooterColor() { return darkenColor(getHomeScreenBackgroundColor(), 0.14); }

ui::Color getHomeScreenSafePaddingColor() { return getHomeScreenBackgroundColor(); }

ui::Color getLocationBackgroundColor() { return InstalledHomeSceneSource::get()->currentLocationGroundColor(); }

ui::Color getLocationBackgroundColorByType(const std::string& locationType) {
  return InstalledHomeSceneSource::get()->locationGroundColorByType(locationType);
}

ui::Color getLocationOrFlyingBackgroundColor(LocationBackgroundOptions options) {
  const auto scene = InstalledHomeSceneSource::get();
  if (!options.forceGroundColor && scene->isPetFlying()) return scene->currentSkyColor();
  return scene->currentLocationGroundColor();
}

std::string getHomeTabScreenLayoutIdentityKey() {
  if (const auto birdhouse = InstalledHomeSceneSource::get()->birdhouseWhilePetInside()) {
    return "birdhouse:" + birdhouse->arrangementId;
  }
  return "color:" + getColorHexString(getHomeScreenBackgroundColor(), {.withOpacity = true});
}

}  // namespace direra
