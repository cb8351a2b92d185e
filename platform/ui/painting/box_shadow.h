// A box's drop shadow: colour, offset, blur radius and spread, painted as a blurred copy of the box's shape.
#pragma once

#include <vector>

#include "platform/ui/painting/canvas.h"

namespace ui {

struct BoxShadow {
  Color color = Color(0xFF000000);
  Offset offset;
  double blurRadius = 0;
  double spreadRadius = 0;
  BlurStyle blurStyle = BlurStyle::normal;

  // The toolkit's conversion from a blur radius to a Gaussian sigma (radius / sqrt 3, plus half a pixel).
  static double convertRadiusToSigma(double radius) { return radius > 0 ? radius * 0.57735 + 0.5 : 0; }
  double blurSigma() const { return convertRadiusToSigma(blurRadius); }
  Paint toPaint() const;
  BoxShadow scale(double factor) const {
    return {color, offset * factor, blurRadius * factor, spreadRadius * factor, blurStyle};
  }
  // Paints the shadow of a box occupying `rect` with the given corners (what decorated boxes do).
  void paint(Canvas& canvas, const Rect& rect, const BorderRadius& borderRadius = BorderRadius::zero()) const;
  // The same for a circular box.
  void paintCircle(Canvas& canvas, const Rect& rect) const;

  bool operator==(const BoxShadow&) const = default;
  static BoxShadow lerp(const BoxShadow& a, const BoxShadow& b, double t);
  // Pairs shadows by index; the longer list's extra shadows fade in or out.
  static std::vector<BoxShadow> lerpList(const std::vector<BoxShadow>& a, const std::vector<BoxShadow>& b, double t);
};

}  // namespace ui
