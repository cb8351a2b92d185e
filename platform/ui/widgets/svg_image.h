// Vector images on screen: SvgImage draws a document's picture (from an asset, a file, text, bytes or an already
// parsed document) in a box of its effective size, fitted, aligned and optionally tinted, through the shared
// picture cache. While an asset or file loads it shows an empty box; a missing or malformed document draws
// nothing (it is reported once through the asset issue reporter).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rendering/decoration.h"
#include "platform/ui/rendering/render_box.h"
#include "platform/ui/svg/svg_picture_cache.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

// The box an SVG takes: width, else size; height, else size. With one of them given the other follows the
// natural aspect ratio; with neither, the natural size. What is still unknown (no natural size yet, or none
// at all) is zero.
Size svgEffectiveSize(std::optional<double> width, std::optional<double> height, std::optional<double> size,
                      const std::optional<Size>& naturalSize);

class RenderSvgPicture : public RenderBox {
 public:
  svg::SvgPictureRef picture;  // null while loading, or when there is nothing to draw
  // The widget's width, height and size (named `extent` here, beside the box's own size()).
  std::optional<double> width, height, extent;
  Alignment alignment = Alignment::center();
  std::optional<Color> color;
  BoxFit fit = BoxFit::contain;
  // Device pixels per logical pixel where the frame is shown: the picture is drawn from a raster of that
  // resolution (the vectors when zero).
  double devicePixelRatio = 0;

  Size effectiveSize() const { return svgEffectiveSize(width, height, extent, picture ? picture->naturalSize() : std::nullopt); }
  void performLayout() override { setSize(constraints().constrain(effectiveSize())); }
  double computeMinIntrinsicWidth(double) override { return effectiveSize().width; }
  double computeMaxIntrinsicWidth(double) override { return effectiveSize().width; }
  double computeMinIntrinsicHeight(double) override { return effectiveSize().height; }
  double computeMaxIntrinsicHeight(double) override { return effectiveSize().height; }
  bool hitTestSelf(Offset) override { return true; }
  void paint(PaintingContext& context, Offset offset) override;
};

// Draws a picture of `naturalSize` into `rect` as a box would: fitted, aligned, clipped to the box, tinted
// source-in when a colour is given. With a device pixel ratio, from a raster of the picture at the pixel size it
// is shown at (SvgRasterCache), when the canvas only scales and translates.
void paintSvgPicture(Canvas& canvas, const Rect& rect, const Picture& picture, Size naturalSize, BoxFit fit,
                     Alignment alignment, std::optional<Color> color, double devicePixelRatio = 0);

// The leaf that paints a loaded picture; SvgImage builds it.
class RawSvgPicture : public LeafRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width, height, size;
    Alignment alignment = Alignment::center();
    std::optional<Color> color;
    BoxFit fit = BoxFit::contain;
    double devicePixelRatio = 0;
    svg::SvgPictureRef picture;
  };
  explicit RawSvgPicture(Args a) : LeafRenderObjectWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;
};

class SvgImage : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width, height;
    // Width and height at once, where they are not given.
    std::optional<double> size;
    Alignment alignment = Alignment::center();
    // Source-in tint: every painted pixel takes this colour and keeps its coverage.
    std::optional<Color> color;
    BoxFit fit = BoxFit::contain;
    // Read by a screen reader; none or empty adds no semantics node.
    std::optional<std::string> semanticLabel;
    // Set by the named constructors.
    svg::SvgSource source;
  };
  explicit SvgImage(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  // `a.source` is replaced by the source named here. An asset comes from the root bundle; another bundle is
  // named with `SvgImage({.source = svg::SvgSource::asset(name, bundle)})`.
  static SvgImage asset(std::string name, Args a);
  static SvgImage asset(std::string name);
  static SvgImage file(std::string path, Args a);
  static SvgImage string(std::string text, Args a);
  static SvgImage memory(const std::vector<uint8_t>& bytes, Args a);
  // An already parsed (perhaps modified) document, cached under its serialised text.
  static SvgImage document(std::shared_ptr<const svg::SvgDocument> document, Args a);
  Args args;
  std::shared_ptr<State> createState() const override;
};

}  // namespace ui
