// Alignments that may be given in absolute terms (left/right) or in reading-direction terms (start/end),
// resolved against the text direction where they are used (insets do the same: EdgeInsetsGeometry).
#pragma once

#include "platform/ui/painting/geometry.h"

namespace ui {

class AlignmentGeometry {
 public:
  constexpr AlignmentGeometry() = default;
  constexpr AlignmentGeometry(Alignment a) : _x(a.x), _y(a.y) {}
  constexpr AlignmentGeometry(AlignmentDirectional a) : _start(a.start), _y(a.y) {}
  constexpr Alignment resolve(TextDirection d) const {
    return Alignment(_x + (d == TextDirection::rtl ? -_start : _start), _y);
  }
  constexpr bool operator==(const AlignmentGeometry&) const = default;

 private:
  double _x = 0, _start = 0, _y = 0;
};

// How a clip is drawn: not at all, with hard edges, anti-aliased, or anti-aliased through a layer.
enum class Clip { none, hardEdge, antiAlias, antiAliasWithSaveLayer };

enum class Axis { horizontal, vertical };
inline Axis flipAxis(Axis a) { return a == Axis::horizontal ? Axis::vertical : Axis::horizontal; }
enum class VerticalDirection { up, down };

}  // namespace ui
