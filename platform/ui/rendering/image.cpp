#include "platform/ui/rendering/image.h"

namespace ui {

Size RenderImage::sizeForConstraints(BoxConstraints c) const {
  c = BoxConstraints::tightForFinite(Size(width.value_or(kInfinity), height.value_or(kInfinity))).enforce(c);
  if (image.isNull()) return c.smallest();
  return c.constrainSizeAndAttemptToPreserveAspectRatio(Size(image.width() / scale, image.height() / scale));
}

void RenderImage::paint(PaintingContext& context, Offset offset) {
  if (image.isNull()) return;
  std::optional<ColorFilter> filter;
  if (color) filter = ColorFilter::mode(*color, colorBlendMode);
  paintImage(context.canvas(), offset & size(), image, fit, alignment, scale, filter, filterQuality);
}

void paintImage(Canvas& canvas, const Rect& rect, const Image& image, std::optional<BoxFit> fit, Alignment alignment,
                double scale, std::optional<ColorFilter> colorFilter, FilterQuality filterQuality) {
  if (rect.isEmpty() || image.isNull()) return;
  Size input(image.width(), image.height());
  FittedSizes fs = applyBoxFit(fit.value_or(BoxFit::scaleDown), input / scale, rect.size());
  Size source = fs.source * scale;
  Rect dest = alignment.inscribe(fs.destination, rect);
  Rect src = alignment.inscribe(source, Offset() & input);
  Paint p;
  p.filterQuality = filterQuality;
  p.colorFilter = colorFilter;
  bool clip = dest.left < rect.left || dest.top < rect.top || dest.right > rect.right || dest.bottom > rect.bottom;
  if (clip) {
    canvas.save();
    canvas.clipRect(rect);
  }
  canvas.drawImageRect(image, src, dest, p);
  if (clip) canvas.restore();
}

}  // namespace ui
