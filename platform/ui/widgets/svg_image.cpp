#include "platform/ui/widgets/svg_image.h"

#include <cmath>

#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/media_query.h"
#include "platform/ui/widgets/offscreen_view.h"

namespace ui {

Size svgEffectiveSize(std::optional<double> width, std::optional<double> height, std::optional<double> size,
                      const std::optional<Size>& naturalSize) {
  std::optional<double> w = width ? width : size;
  std::optional<double> h = height ? height : size;
  bool hasAspect = naturalSize && !naturalSize->isEmpty();
  if (w && !h && hasAspect) h = *w * naturalSize->height / naturalSize->width;
  if (h && !w && hasAspect) w = *h * naturalSize->width / naturalSize->height;
  if (!w && !h && naturalSize) return Size(std::max(0.0, naturalSize->width), std::max(0.0, naturalSize->height));
  return Size(w.value_or(0), h.value_or(0));
}

namespace {

// Draws through the raster cache when the canvas maps to device pixels by scaling and translating only; false
// when it does not (rotation, skew, perspective) or the raster would be too large.
bool paintRasterized(Canvas& canvas, const Picture& picture, const Rect& dest, const Rect& src, const Rect& clip,
                     std::optional<Color> color, double devicePixelRatio) {
  const Matrix4 transform = canvas.getTransform();
  const auto& m = transform.storage();  // column-major
  bool scaleAndTranslate = m[1] == 0 && m[2] == 0 && m[3] == 0 && m[4] == 0 && m[6] == 0 && m[7] == 0 &&
                           m[8] == 0 && m[9] == 0 && m[11] == 0 && m[14] == 0 && m[15] == 1 && m[0] > 0 && m[5] > 0;
  if (!scaleAndTranslate || !(devicePixelRatio > 0)) return false;
  double kx = m[0] * devicePixelRatio, ky = m[5] * devicePixelRatio;
  double ox = m[12] * devicePixelRatio, oy = m[13] * devicePixelRatio;
  // The clip in device pixels, widened to whole pixels: the raster lies on the device's pixel grid.
  Rect device = Rect::fromLTRB(ox + clip.left * kx, oy + clip.top * ky, ox + clip.right * kx, oy + clip.bottom * ky);
  double left = std::floor(device.left + 1e-6), top = std::floor(device.top + 1e-6);
  int width = int(std::ceil(device.right - 1e-6) - left), height = int(std::ceil(device.bottom - 1e-6) - top);
  if (width <= 0 || height <= 0 || int64_t(width) * height > svg::SvgRasterCache::kMaximumPixels) return false;
  double fx = dest.width() / src.width(), fy = dest.height() / src.height();
  Image raster = svg::SvgRasterCache::instance().rasterize(
      picture, width, height, kx * fx, ky * fy, ox + kx * (dest.left - src.left * fx) - left,
      oy + ky * (dest.top - src.top * fy) - top, device.shift(Offset(-left, -top)), color);
  Paint paint;
  paint.filterQuality = FilterQuality::low;
  canvas.drawImageRect(raster, Rect::fromLTWH(0, 0, width, height),
                       Rect::fromLTWH((left - ox) / kx, (top - oy) / ky, width / kx, height / ky), paint);
  return true;
}

}  // namespace

void paintSvgPicture(Canvas& canvas, const Rect& rect, const Picture& picture, Size naturalSize, BoxFit fit,
                     Alignment alignment, std::optional<Color> color, double devicePixelRatio) {
  if (rect.isEmpty() || naturalSize.isEmpty() || picture.isNull()) return;
  FittedSizes fs = applyBoxFit(fit, naturalSize, rect.size());
  if (fs.source.isEmpty() || fs.destination.isEmpty()) return;
  Rect dest = alignment.inscribe(fs.destination, rect);
  Rect src = alignment.inscribe(fs.source, Offset() & naturalSize);
  // The drawing stays inside its viewport and the box, whatever it paints beyond them.
  Rect clip = dest.intersect(rect);
  if (clip.isEmpty() || paintRasterized(canvas, picture, dest, src, clip, color, devicePixelRatio)) return;
  int count = canvas.getSaveCount();
  if (color) {
    // The layer goes outside the clip: composited back through an anti-aliased clip, its edge would be cut twice.
    Paint tint;
    tint.colorFilter = ColorFilter::mode(*color, BlendMode::srcIn);
    canvas.saveLayer(std::nullopt, tint);
  } else {
    canvas.save();
  }
  canvas.clipRect(clip);
  canvas.translate(dest.left, dest.top);
  canvas.scale(dest.width() / src.width(), dest.height() / src.height());
  canvas.translate(-src.left, -src.top);
  canvas.drawPicture(picture);
  canvas.restoreToCount(count);
}

void RenderSvgPicture::paint(PaintingContext& context, Offset offset) {
  if (!picture || picture->drawsNothing()) return;
  paintSvgPicture(context.canvas(), offset & size(), picture->picture(), *picture->naturalSize(), fit, alignment,
                  color, devicePixelRatio);
}

std::unique_ptr<RenderObject> RawSvgPicture::createRenderObject(BuildContext& context) const {
  auto r = std::make_unique<RenderSvgPicture>();
  updateRenderObject(context, *r);
  return r;
}

void RawSvgPicture::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  auto& r = static_cast<RenderSvgPicture&>(renderObject);
  bool layout = r.picture != args.picture || r.width != args.width || r.height != args.height || r.extent != args.size;
  bool paint = r.color != args.color || r.fit != args.fit || !(r.alignment == args.alignment) ||
               r.devicePixelRatio != args.devicePixelRatio;
  r.picture = args.picture;
  r.width = args.width;
  r.height = args.height;
  r.extent = args.size;
  r.alignment = args.alignment;
  r.color = args.color;
  r.fit = args.fit;
  r.devicePixelRatio = args.devicePixelRatio;
  if (layout) r.markNeedsLayout();
  else if (paint) r.markNeedsPaint();
}

namespace {
SvgImage withSource(svg::SvgSource source, SvgImage::Args a) {
  a.source = std::move(source);
  return SvgImage(std::move(a));
}
}  // namespace

SvgImage SvgImage::asset(std::string name, Args a) { return withSource(svg::SvgSource::asset(std::move(name)), std::move(a)); }
SvgImage SvgImage::asset(std::string name) { return asset(std::move(name), Args{}); }
SvgImage SvgImage::file(std::string path, Args a) { return withSource(svg::SvgSource::file(std::move(path)), std::move(a)); }
SvgImage SvgImage::string(std::string text, Args a) { return withSource(svg::SvgSource::string(std::move(text)), std::move(a)); }
SvgImage SvgImage::memory(const std::vector<uint8_t>& bytes, Args a) { return withSource(svg::SvgSource::bytes(bytes), std::move(a)); }
SvgImage SvgImage::document(std::shared_ptr<const svg::SvgDocument> document, Args a) {
  return withSource(svg::SvgSource::document(std::move(document)), std::move(a));
}

namespace {

class SvgImageState final : public StateOf<SvgImage> {
 public:
  void initState() override { resolve(); }
  void didUpdateWidget(const Widget& old) override {
    if (!(static_cast<const SvgImage&>(old).args.source == widget().args.source)) resolve();
  }
  WidgetRef build(BuildContext& context) override {
    const auto& a = widget().args;
    const MediaQueryData* media = MediaQuery::maybeOf(context);
    WidgetRef box = RawSvgPicture({.width = a.width,
                                   .height = a.height,
                                   .size = a.size,
                                   .alignment = a.alignment,
                                   .color = a.color,
                                   .fit = a.fit,
                                   .devicePixelRatio = media ? media->devicePixelRatio : 0,
                                   .picture = _picture});
    if (!a.semanticLabel || a.semanticLabel->empty()) return box;
    return Semantics({.label = a.semanticLabel, .image = true, .child = box});
  }

 private:
  void resolve() {
    auto& cache = svg::SvgPictureCache::instance();
    const svg::SvgSource& source = widget().args.source;
    _picture = nullptr;
    int generation = ++_generation;
    try {
      _picture = cache.getNow(source);
    } catch (const std::exception&) {
      return;  // reported by the cache; draws nothing
    }
    if (_picture || !source.isAsync()) return;
    auto load = cache.load(source);
    if (auto* loads = OffscreenLoads::maybeOf(context())) loads->track(cache.precache(source));
    load.onSettled(guard([this, generation](const rt::Future<svg::SvgPictureRef>& done) {
      // A newer source replaced this one meanwhile; a failure was reported and leaves the box empty.
      if (generation != _generation || done.hasError()) return;
      setState([&] { _picture = done.get(); });
    }));
  }

  svg::SvgPictureRef _picture;
  int _generation = 0;
};

}  // namespace

std::shared_ptr<State> SvgImage::createState() const { return std::make_shared<SvgImageState>(); }

}  // namespace ui
