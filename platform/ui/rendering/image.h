// A box showing a decoded image, sized from the image (at its scale) within the constraints and any given width
// and height, fitted and aligned inside the box, optionally tinted.
#pragma once

#include "platform/ui/painting/image.h"
#include "platform/ui/rendering/decoration.h"
#include "platform/ui/rendering/render_box.h"

namespace ui {

class RenderImage : public RenderBox {
 public:
  Image image;
  std::optional<double> width, height;
  double scale = 1.0;
  std::optional<Color> color;
  BlendMode colorBlendMode = BlendMode::srcIn;
  std::optional<BoxFit> fit;
  Alignment alignment = Alignment::center();
  FilterQuality filterQuality = FilterQuality::medium;

  Size sizeForConstraints(BoxConstraints c) const;
  void performLayout() override { setSize(sizeForConstraints(constraints())); }
  double computeMinIntrinsicWidth(double h) override { return sizeForConstraints(BoxConstraints::tightForFinite(Size(kInfinity, h))).width; }
  double computeMaxIntrinsicWidth(double h) override { return sizeForConstraints(BoxConstraints::tightForFinite(Size(kInfinity, h))).width; }
  double computeMinIntrinsicHeight(double w) override { return sizeForConstraints(BoxConstraints::tightForFinite(Size(w, kInfinity))).height; }
  double computeMaxIntrinsicHeight(double w) override { return sizeForConstraints(BoxConstraints::tightForFinite(Size(w, kInfinity))).height; }
  bool hitTestSelf(Offset) override { return true; }
  void paint(PaintingContext& context, Offset offset) override;
};

// Draws an image into a rectangle as a box would: fitted (scale-down by default), aligned, tinted.
void paintImage(Canvas& canvas, const Rect& rect, const Image& image, std::optional<BoxFit> fit = std::nullopt,
                Alignment alignment = Alignment::center(), double scale = 1.0,
                std::optional<ColorFilter> colorFilter = std::nullopt, FilterQuality filterQuality = FilterQuality::medium);

}  // namespace ui
