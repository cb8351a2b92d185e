// Replaying a vector-image DOM as drawing records: paths in document coordinates (transforms applied), paints
// and gradients defined before use and named by index, layers and clips closed by restores.
#pragma once

#include <pugixml.hpp>

#include "platform/ui/svg/svg_document.h"
#include "platform/ui/svg/svg_render.h"

namespace ui::svg {

void replayRecords(const pugi::xml_document& doc, SvgRecordListener& listener, WarningList& warnings);

}  // namespace ui::svg
