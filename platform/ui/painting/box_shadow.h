// A box's drop shadow: colour, offset, blur radius and spread, painted as a blurred copy of the box's shape.
#pragma once

#include <array>
#include <optional>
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

// A blurred rounded rectangle drawn as nine pieces of one small blurred mask: the corners copied, the edges
// and the middle tiled from a straight stretch of kTile pixels in the mask's middle (every pixel of it alike
// along its edge). Only the corners depend on the radii, the blur and the sub-pixel phase of each edge, so every
// shadow of a kind shares one mask whatever its size or position. Device pixels throughout; the caller
// quantises the edges' phases.
struct ShadowNineSlice {
  RRect maskShape;  // what to blur, in mask pixels
  int maskWidth = 0, maskHeight = 0;
  // Tiles of this length repeat along a long edge (whole copies are cheap; stretching one pixel is not).
  static constexpr int kTile = 128;
  // A piece copies mask pixels [srcX, srcX + srcW) × [srcY, srcY + srcH) to device pixels [dst); a source of
  // kTile along an axis is the middle stretch, repeated along that axis to fill the destination.
  struct Piece {
    int srcX, srcY, srcW, srcH;
    int dstX0, dstY0, dstX1, dstY1;
  };
  std::array<Piece, 9> pieces;

  // `reach` is how far the blur spreads, in pixels. Empty when the shape is too small to have a straight middle.
  static std::optional<ShadowNineSlice> plan(const RRect& deviceShape, int reach);
};

}  // namespace ui
