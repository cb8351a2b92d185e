#include "platform/ui/widgets/svg_image.h"

#include "platform/ui/widgets/basic.h"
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

void paintSvgPicture(Canvas& canvas, const Rect& rect, const Picture& picture, Size naturalSize, BoxFit fit,
                     Alignment alignment, std::optional<Color> color) {
  if (rect.isEmpty() || naturalSize.isEmpty() || picture.isNull()) return;
  FittedSizes fs = applyBoxFit(fit, naturalSize, rect.size());
  if (fs.source.isEmpty() || fs.destination.isEmpty()) return;
  Rect dest = alignment.inscribe(fs.destination, rect);
  Rect src = alignment.inscribe(fs.source, Offset() & naturalSize);
  // The drawing stays inside its viewport and the box, whatever it paints beyond them.
  Rect clip = dest.intersect(rect);
  canvas.save();
  canvas.clipRect(clip);
  if (color) {
    Paint tint;
    tint.colorFilter = ColorFilter::mode(*color, BlendMode::srcIn);
    canvas.saveLayer(clip, tint);
  }
  canvas.translate(dest.left, dest.top);
  canvas.scale(dest.width() / src.width(), dest.height() / src.height());
  canvas.translate(-src.left, -src.top);
  canvas.drawPicture(picture);
  if (color) canvas.restore();
  canvas.restore();
}

void RenderSvgPicture::paint(PaintingContext& context, Offset offset) {
  if (!picture || picture->drawsNothing()) return;
  paintSvgPicture(context.canvas(), offset & size(), picture->picture(), *picture->naturalSize(), fit, alignment,
                  color);
}

std::unique_ptr<RenderObject> RawSvgPicture::createRenderObject(BuildContext& context) const {
  auto r = std::make_unique<RenderSvgPicture>();
  updateRenderObject(context, *r);
  return r;
}

void RawSvgPicture::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  auto& r = static_cast<RenderSvgPicture&>(renderObject);
  bool layout = r.picture != args.picture || r.width != args.width || r.height != args.height || r.extent != args.size;
  bool paint = r.color != args.color || r.fit != args.fit || !(r.alignment == args.alignment);
  r.picture = args.picture;
  r.width = args.width;
  r.height = args.height;
  r.extent = args.size;
  r.alignment = args.alignment;
  r.color = args.color;
  r.fit = args.fit;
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
  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    WidgetRef box = RawSvgPicture({.width = a.width,
                                   .height = a.height,
                                   .size = a.size,
                                   .alignment = a.alignment,
                                   .color = a.color,
                                   .fit = a.fit,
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
