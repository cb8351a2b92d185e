#include "platform/ui/widgets/image.h"

#include "platform/ui/services/image_cache.h"
#include "platform/ui/widgets/basic.h"
#include "platform/ui/widgets/offscreen_view.h"

namespace ui {

std::unique_ptr<RenderObject> RawImage::createRenderObject(BuildContext& context) const {
  auto r = std::make_unique<RenderImage>();
  updateRenderObject(context, *r);
  return r;
}

void RawImage::updateRenderObject(BuildContext&, RenderObject& renderObject) const {
  auto& r = static_cast<RenderImage&>(renderObject);
  bool layout = false, paint = false;
  layout |= !(r.image == args.image) || r.scale != args.scale || r.width != args.width || r.height != args.height;
  paint |= r.color != args.color || r.colorBlendMode != args.colorBlendMode || r.fit != args.fit ||
           !(r.alignment == args.alignment) || r.filterQuality != args.filterQuality;
  r.image = args.image;
  r.scale = args.scale;
  r.width = args.width;
  r.height = args.height;
  r.color = args.color;
  r.colorBlendMode = args.colorBlendMode;
  r.fit = args.fit;
  r.alignment = args.alignment;
  r.filterQuality = args.filterQuality;
  if (layout) r.markNeedsLayout();
  else if (paint) r.markNeedsPaint();
}

ImageWidget ImageWidget::memory(std::vector<uint8_t> bytes, Args a) {
  a.image = std::make_shared<MemoryImage>(std::move(bytes));
  return ImageWidget(std::move(a));
}

ImageWidget ImageWidget::file(std::string path, Args a) {
  a.image = std::make_shared<FileImage>(std::move(path));
  return ImageWidget(std::move(a));
}

ImageWidget ImageWidget::asset(std::string name, Args a) {
  a.image = std::make_shared<AssetImage>(std::move(name));
  return ImageWidget(std::move(a));
}

ImageWidget ImageWidget::memory(std::vector<uint8_t> bytes) { return memory(std::move(bytes), Args{}); }
ImageWidget ImageWidget::file(std::string path) { return file(std::move(path), Args{}); }
ImageWidget ImageWidget::asset(std::string name) { return asset(std::move(name), Args{}); }

namespace {

class ImageState final : public StateOf<ImageWidget> {
 public:
  void initState() override { load(); }
  void didUpdateWidget(const Widget& old) override {
    const auto& was = static_cast<const ImageWidget&>(old).args;
    const auto& now = widget().args;
    // An equal source (a rebuilt widget with a new provider of the same key) keeps the decoded image.
    bool sameSource = was.image == now.image || (was.image && now.image && was.image->cacheKey() == now.image->cacheKey());
    if (!sameSource || was.decodeWidth != now.decodeWidth || was.decodeHeight != now.decodeHeight) load();
  }
  void dispose() override { _loading.reset(); }
  WidgetRef build(BuildContext&) override {
    const auto& a = widget().args;
    WidgetRef image = RawImage({.width = a.width,
                                .height = a.height,
                                .alignment = a.alignment,
                                .color = a.color,
                                .colorBlendMode = a.colorBlendMode,
                                .fit = a.fit,
                                .filterQuality = a.filterQuality,
                                .scale = _resolved.scale,
                                .image = _resolved.image});
    if (a.excludeFromSemantics) return image;
    return Semantics({.label = a.semanticLabel, .image = true, .container = a.semanticLabel.has_value(), .child = image});
  }

 private:
  void load() {
    const auto& a = widget().args;
    _loading.reset();
    if (!a.image) {
      _resolved = {};
      return;
    }
    auto future = imageCache().load(a.image, DecodeSize{a.decodeWidth, a.decodeHeight});
    if (future.isCompleted()) {
      // A cached image shows in this very frame.
      _resolved = future.get();
      return;
    }
    if (!a.gaplessPlayback) _resolved = {};
    _loading = future;
    if (auto* loads = OffscreenLoads::maybeOf(context())) loads->track(future.then([](const ResolvedImage&) {}));
    // The load may finish after this state is gone, or after it moved on to another source: check both first.
    future.onSettled([weak = weak()](const rt::Future<ResolvedImage>& settled) {
      auto self = std::static_pointer_cast<ImageState>(weak.lock());
      if (!self || !self->mounted() || !self->_loading || !self->_loading->sameAs(settled)) return;
      self->_loading.reset();
      self->setState([&] { self->_resolved = settled.get(); });
    });
  }

  ResolvedImage _resolved;
  std::optional<rt::Future<ResolvedImage>> _loading;
};

}  // namespace

std::shared_ptr<State> ImageWidget::createState() const { return std::make_shared<ImageState>(); }

}  // namespace ui
