// The retained layer tree a frame is composited from. Repaint boundaries own an offset layer across frames and
// re-record only when marked; the push* helpers of the painting context add a layer only where the subtree they
// wrap holds a boundary. Each frame walks the tree once to find which device pixels changed (damage), then the
// compositor redraws only those rectangles of its retained surface.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/painting/canvas.h"
#include "platform/ui/painting/picture.h"
#include "platform/ui/rendering/directional.h"
#include "platform/ui/rendering/raster_cache.h"

namespace ui {

class ContainerLayer;
class CairoCanvas;

// Integer device-pixel rectangle, half-open.
struct PixelRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool isEmpty() const { return right <= left || bottom <= top; }
  int64_t area() const { return isEmpty() ? 0 : int64_t(width()) * height(); }
  Rect toRect() const { return Rect::fromLTRB(left, top, right, bottom); }
  static PixelRect roundOut(const Rect& r);
  bool operator==(const PixelRect&) const = default;
};

// What one layer draws as seen from the device: a picture (or a backdrop filter) under an exact chain of
// transforms, clips and effects. Two frames' leaves that agree need no redraw.
struct LayerLeaf {
  uint64_t content = 0;           // the picture's unique id, or the backdrop layer's
  const class BackdropFilterLayer* backdropLayer = nullptr;
  uint64_t signature = 0;         // the transform, clip and effect chain above it
  Rect bounds;                    // device pixels, clipped, widened by filter reach
  bool backdrop = false;
};

class Layer {
 public:
  Layer();
  virtual ~Layer() = default;
  // Unique for the process's life.
  uint64_t uniqueId() const { return _id; }
  ContainerLayer* parent() const { return _parent; }
  // Draws this layer (and what is below it) onto the canvas, skipping what lies outside its clip.
  virtual void paintTo(Canvas& canvas) const = 0;
  virtual const char* kind() const = 0;
  // The tree below, one layer per line.
  virtual std::string describeTree(int indent = 0) const;

 protected:
  friend class ContainerLayer;
  friend class LayerDamage;
  // Adds this layer's leaves under the walker's current state.
  virtual void collect(class LeafWalker& walker) const = 0;
  // Device bounds of everything below (from the last collect), to cull compositing.
  mutable Rect _deviceBounds = Rect::largest();
  mutable bool _hasDeviceBounds = false;
  bool culled(const Canvas& canvas) const;

 private:
  ContainerLayer* _parent = nullptr;
  uint64_t _id;
};

class PictureLayer final : public Layer {
 public:
  explicit PictureLayer(Picture picture) : _picture(std::move(picture)) {}
  const Picture& picture() const { return _picture; }
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "PictureLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;

 private:
  Picture _picture;
};

class ContainerLayer : public Layer {
 public:
  ~ContainerLayer() override;
  const std::vector<std::shared_ptr<Layer>>& children() const { return _children; }
  void append(std::shared_ptr<Layer> child);
  void removeAllChildren();
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "ContainerLayer"; }
  std::string describeTree(int indent = 0) const override;

 protected:
  void collect(LeafWalker& walker) const override;
  void paintChildren(Canvas& canvas) const;
  void collectChildren(LeafWalker& walker) const;

 private:
  std::vector<std::shared_ptr<Layer>> _children;
};

// A repaint boundary's layer: its recording, placed at an offset the parent updates without re-recording it.
class OffsetLayer : public ContainerLayer {
 public:
  Offset offset;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "OffsetLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

class TransformLayer final : public OffsetLayer {
 public:
  Matrix4 transform;  // applied after the offset, about the layer's own origin
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "TransformLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

class ClipRectLayer final : public ContainerLayer {
 public:
  Rect clipRect;
  Clip clipBehavior = Clip::hardEdge;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "ClipRectLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

class ClipRRectLayer final : public ContainerLayer {
 public:
  RRect clipRRect;
  Clip clipBehavior = Clip::antiAlias;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "ClipRRectLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

class ClipPathLayer final : public ContainerLayer {
 public:
  Path clipPath;
  Clip clipBehavior = Clip::antiAlias;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "ClipPathLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

class OpacityLayer final : public ContainerLayer {
 public:
  int alpha = 255;
  Offset offset;
  std::optional<Rect> bounds;  // in the layer's coordinates (before the offset)
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "OpacityLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

class ColorFilterLayer final : public ContainerLayer {
 public:
  ColorFilter colorFilter;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "ColorFilterLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

class ImageFilterLayer final : public ContainerLayer {
 public:
  ImageFilter imageFilter;
  Offset offset;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "ImageFilterLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

// Filters what is already drawn below it (within the current clip), then draws its children over that.
class BackdropFilterLayer final : public ContainerLayer {
 public:
  ImageFilter filter;
  BlendMode blendMode = BlendMode::srcOver;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "BackdropFilterLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

// Draws the children, then combines them with the shader over maskRect by the blend mode.
class ShaderMaskLayer final : public ContainerLayer {
 public:
  std::shared_ptr<const Shader> shader;
  Rect maskRect;
  BlendMode blendMode = BlendMode::modulate;
  void paintTo(Canvas& canvas) const override;
  const char* kind() const override { return "ShaderMaskLayer"; }

 protected:
  void collect(LeafWalker& walker) const override;
};

// Compares a frame's layer tree with the previous one: the device rectangles that changed, merged into a few.
class LayerDamage {
 public:
  // Walks the tree (setting every layer's device bounds for culling) and returns the damage against the last
  // call's tree, clipped to the surface. `full` damages the whole surface.
  std::vector<PixelRect> update(const Layer& root, PixelRect surface, bool full);
  const std::vector<LayerLeaf>& leaves() const { return _leaves; }
  // Merges overlapping or nearby rectangles until at most `maxRects` are left.
  static std::vector<PixelRect> merge(std::vector<Rect> rects, PixelRect surface, size_t maxRects = 6);

 private:
  std::vector<LayerLeaf> _leaves;
};

// A retained device surface the layer tree is composited onto: each frame clears and redraws only the damaged
// rectangles, replaying the layers that reach them.
class LayerCompositor {
 public:
  LayerCompositor();
  ~LayerCompositor();
  // Composites `root` (in device pixels, its device bounds set by LayerDamage::update) onto a surface of
  // width × height, redrawing the damaged rectangles; a new size redraws everything. Returns the rectangles
  // redrawn (empty: nothing to present).
  const std::vector<PixelRect>& composite(const Layer& root, int width, int height, const std::vector<PixelRect>& damage);
  // The last composited frame (empty before the first).
  Image toImage() const;
  CairoCanvas* canvas() const { return _canvas.get(); }
  const std::vector<PixelRect>& lastDamage() const { return _lastDamage; }
  int64_t pixelsRedrawn() const { return _pixelsRedrawn; }
  // Complex pictures that stay the same are blitted from here (not on a full repaint).
  RasterCache& rasterCache() { return _rasterCache; }

 private:
  RasterCache _rasterCache;
  std::unique_ptr<CairoCanvas> _canvas;
  std::vector<PixelRect> _lastDamage;
  int64_t _pixelsRedrawn = 0;
};

}  // namespace ui
