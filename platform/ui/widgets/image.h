// Images on screen: RawImage paints a decoded image; ImageWidget resolves an image provider (memory bytes, a file,
// an asset) once per source and shows it fitted and aligned, or a placeholder when it is missing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/rendering/image.h"
#include "platform/ui/services/image_provider.h"
#include "platform/ui/widgets/framework.h"

namespace ui {

class RawImage : public LeafRenderObjectWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width, height;
    Alignment alignment = Alignment::center();
    std::optional<Color> color;
    BlendMode colorBlendMode = BlendMode::srcIn;
    std::optional<BoxFit> fit;
    FilterQuality filterQuality = FilterQuality::medium;
    double scale = 1.0;
    Image image;
  };
  explicit RawImage(Args a) : LeafRenderObjectWidget(a.key), args(std::move(a)) {}
  Args args;
  std::unique_ptr<RenderObject> createRenderObject(BuildContext& context) const override;
  void updateRenderObject(BuildContext& context, RenderObject& renderObject) const override;
};

class ImageWidget : public StatefulWidget {
 public:
  struct Args {
    Key key;
    std::optional<double> width, height;
    Alignment alignment = Alignment::center();
    std::optional<Color> color;
    BlendMode colorBlendMode = BlendMode::srcIn;
    // Unset: scale down to fit, never up.
    std::optional<BoxFit> fit;
    FilterQuality filterQuality = FilterQuality::medium;
    std::optional<std::string> semanticLabel;
    bool excludeFromSemantics = false;
    std::shared_ptr<const ImageProvider> image;
  };
  explicit ImageWidget(Args a) : StatefulWidget(a.key), args(std::move(a)) {}
  // `a.image` is replaced by the source named here.
  static ImageWidget memory(std::vector<uint8_t> bytes, Args a);
  static ImageWidget memory(std::vector<uint8_t> bytes);
  static ImageWidget file(std::string path, Args a);
  static ImageWidget file(std::string path);
  static ImageWidget asset(std::string name, Args a);
  static ImageWidget asset(std::string name);
  Args args;
  std::shared_ptr<State> createState() const override;
};

}  // namespace ui
