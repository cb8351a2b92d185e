#include "platform/ui/widgets/image.h"

#include "platform/ui/widgets/basic.h"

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
  void initState() override { resolve(); }
  void didUpdateWidget(const Widget& old) override {
    const auto& was = static_cast<const ImageWidget&>(old).args.image;
    const auto& now = widget().args.image;
    // An equal source (a rebuilt widget with new bytes of the same provider key) keeps the decoded image.
    if (was != now && (!was || !now || was->cacheKey() != now->cacheKey())) resolve();
  }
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
  void resolve() {
    const auto& provider = widget().args.image;
    _resolved = provider ? provider->resolve() : ResolvedImage{};
  }
  ResolvedImage _resolved;
};

}  // namespace

std::shared_ptr<State> ImageWidget::createState() const { return std::make_shared<ImageState>(); }

}  // namespace ui
