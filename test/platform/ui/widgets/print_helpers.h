// Readable gtest output for the toolkit's geometry.
#pragma once

#include <ostream>

#include "platform/ui/painting/geometry.h"

namespace ui {
inline void PrintTo(const Rect& r, std::ostream* os) { *os << r.toString(); }
inline void PrintTo(const Size& s, std::ostream* os) { *os << s.toString(); }
inline void PrintTo(const Offset& o, std::ostream* os) { *os << o.toString(); }
}  // namespace ui
