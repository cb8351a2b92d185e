// Where the toolkit's committed golden images live.
#pragma once

#include <string>

namespace ui::testing {

inline std::string goldenPath(const std::string& name) { return std::string(DIRERA_SOURCE_DIR) + "/test/platform/ui/goldens/" + name; }

}  // namespace ui::testing
