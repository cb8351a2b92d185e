// Images on screen: RawImage paints a decoded image; ImageWidget loads an image provider (memory bytes, a file,
// an asset) through the image cache, once per source and decode size, and shows it fitted and aligned, or a
// placeholder when it is missing. While it loads (on a background worker) it is an empty box of its given size,
// or, with gapless playback, the previous source's image; an off-screen capture waits for the load.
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
    // Decode at most this many pixels wide or high (aspect kept, never up): for a photo shown small, typically
    // ceil(width × device pixel ratio).
    std::optional<int> decodeWidth, decodeHeight;
    Alignment alignment = Alignment::center();
    std::optional<Color> color;
    BlendMode colorBlendMode = BlendMode::srcIn;
    // Unset: scale down to fit, never up.
    std::optional<BoxFit> fit;
    FilterQuality filterQuality = FilterQuality::medium;
    std::optional<std::string> semanticLabel;
    bool excludeFromSemantics = false;
    // On a change of source, keep showing the old image until the new one is ready (else an empty box).
    bool gaplessPlayback = false;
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
