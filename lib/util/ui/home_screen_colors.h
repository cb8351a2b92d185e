// The home screen's colours, which follow where the pet is: its birdhouse floor when it is inside, else the
// ground of its location, or the sky while it flies.
#pragma once

#include <optional>
#include <string>

#include "platform/ui/painting/color.h"

namespace direra {

// The floor colour of the equipped arrangement for the lamp state (the current one when not given) while the
// pet is in its birdhouse and the arrangement has one; otherwise the location's or the flying sky's colour.
ui::Color getHomeScreenBackgroundColor(std::optional<bool> isLightOn = std::nullopt);
// The background darkened by 7 %.
ui::Color getHomeScreenCardColor();
// A step below the cards (the background darkened by 14 %), so a footer reads as part of its card.
ui::Color getHomeScreenCardFooterColor();
// Behind the safe-area padding: the background itself, so the padding is invisible.
ui::Color getHomeScreenSafePaddingColor();

ui::Color getLocationBackgroundColor();
ui::Color getLocationBackgroundColorByType(const std::string& locationType);
struct LocationBackgroundOptions {
  bool forceGroundColor = false;
};
ui::Color getLocationOrFlyingBackgroundColor(LocationBackgroundOptions options = {});

// Changes exactly when the home tab's layout must be built afresh: the equipped arrangement's id while the
// pet is in its birdhouse ("birdhouse:<id>"), else the background colour ("color:#rrggbbaa").
std::string getHomeTabScreenLayoutIdentityKey();

}  // namespace direra
