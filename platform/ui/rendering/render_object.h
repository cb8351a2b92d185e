// The render tree's base: a node that is laid out, painted and hit tested, with the bookkeeping that lets a
// change mark only what it affects (relayout boundaries stop layout marks from climbing; repaint boundaries
// keep a recorded picture of their subtree). The PipelineOwner flushes dirty layout and produces the frame's
// picture; the PaintingContext wraps the canvas with the push* helpers painters use.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/gestures/hit_test.h"
#include "platform/ui/painting/canvas.h"
#include "platform/ui/painting/picture.h"
#include "platform/ui/rendering/directional.h"
#include "platform/ui/rendering/layer.h"
#include "platform/ui/rendering/semantics.h"

namespace ui {

class Element;
class PipelineOwner;
class PaintingContext;
class RenderObject;

class ParentData {
 public:
  virtual ~ParentData() = default;
};

class BoxParentData : public ParentData {
 public:
  Offset offset;
};

class RenderObject : public HitTestTarget {
 public:
  RenderObject() = default;
  ~RenderObject() override;
  RenderObject(const RenderObject&) = delete;
  RenderObject& operator=(const RenderObject&) = delete;

  RenderObject* parent() const { return _parent; }
  int depth() const { return _depth; }
  ParentData* parentData() const { return _parentData.get(); }
  template <class T>
  T& parentDataAs() {
    return static_cast<T&>(*_parentData);
  }
  void setParentData(std::unique_ptr<ParentData> data) { _parentData = std::move(data); }
  // Gives a child the parent data this kind of parent keeps.
  virtual void setupParentData(RenderObject& child);
  virtual void visitChildren(const std::function<void(RenderObject&)>& visitor) const { (void)visitor; }

  // ---- tree ----
  PipelineOwner* owner() const { return _owner; }
  bool attached() const { return _owner != nullptr; }
  virtual void attach(PipelineOwner& owner);
  virtual void detach();

  // ---- layout ----
  bool needsLayout() const { return _needsLayout; }
  virtual void markNeedsLayout();
  void markParentNeedsLayout();
  // Lays out again with the constraints of the last layout (a relayout boundary being flushed).
  virtual void layoutWithoutResize() = 0;
  // A box whose size depends only on its constraints computes it in performResize.
  virtual bool sizedByParent() const { return false; }
  virtual void performLayout() = 0;
  bool isRelayoutBoundary() const { return _relayoutBoundary == this; }

  // ---- paint ----
  bool needsPaint() const { return _needsPaint; }
  // Marks this object for painting; the mark stops at the nearest repaint boundary, which alone re-records.
  void markNeedsPaint();
  // A repaint boundary records its subtree into its own offset layer, kept across frames and reused while
  // nothing below it is marked. Whoever changes the answer calls markNeedsCompositingBitsUpdate.
  virtual bool isRepaintBoundary() const { return false; }
  // A custom object that pushes layers of its own says so, so the objects above it paint into layers too.
  virtual bool alwaysNeedsCompositing() const { return false; }
  // This object or one below it is a repaint boundary or pushes layers (so painting it makes layers).
  bool needsCompositing() const { return _needsCompositing; }
  void markNeedsCompositingBitsUpdate();
  // A boundary's layer (null until it is first painted, and for other objects).
  const std::shared_ptr<OffsetLayer>& layer() const { return _layer; }
  // How often this boundary recorded its subtree.
  int debugRecordCount() const { return _recordCount; }
  virtual void paint(PaintingContext& context, Offset offset) {
    (void)context;
    (void)offset;
  }
  // The child's coordinates to this object's, added onto `transform`.
  virtual void applyPaintTransform(const RenderObject& child, Matrix4& transform) const {
    (void)child;
    (void)transform;
  }
  // This object's coordinates to the ancestor's (null: the root's).
  Matrix4 getTransformTo(const RenderObject* ancestor) const;
  // Whether painting this object paints `child` (an offstage or fully transparent child is not painted).
  // Visibility measures read it, with the clip below.
  virtual bool paintsChild(const RenderObject& child) const {
    (void)child;
    return true;
  }
  // The rectangle (in this object's coordinates) that painting clips `child` to, or none when it does not clip.
  // Conservative bounds are enough: a rounded or path clip gives its bounding rectangle.
  virtual std::optional<Rect> describeApproximatePaintClip(const RenderObject& child) const {
    (void)child;
    return std::nullopt;
  }
  virtual Rect paintBounds() const = 0;
  virtual Rect semanticBounds() const = 0;
  // Whether the frame painted this object (offstage subtrees are not painted).
  bool wasPainted() const { return _wasPainted; }

  // ---- semantics ----
  virtual void describeSemanticsConfiguration(SemanticsConfiguration& config) const { (void)config; }
  // Children in the order the semantics tree lists them (paint order by default).
  virtual void visitChildrenForSemantics(const std::function<void(RenderObject&)>& visitor) const {
    visitChildren(visitor);
  }

  // ---- events ----
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override {
    (void)event;
    (void)entry;
  }

  // The element that made this object (for finders and error messages).
  Element* debugCreator = nullptr;
  virtual std::string typeName() const;
  // The subtree, one object per line.
  std::string toStringDeep(int indent = 0) const;
  virtual std::string describeSelf() const { return typeName(); }

 protected:
  void adoptChild(RenderObject& child);
  void dropChild(RenderObject& child);
  // Layout bookkeeping shared by every protocol (boxes now, slivers later).
  bool shouldSkipLayout(bool parentUsesSize, bool tightOrSizedByParent, bool constraintsChanged);
  void didLayout() {
    _needsLayout = false;
    markNeedsPaint();
  }
  // Cleans cached measures (intrinsics, baselines); returns whether any were cached.
  virtual bool clearLayoutCaches() { return false; }

 private:
  friend class PaintingContext;
  friend class PipelineOwner;
  void redepthChild(RenderObject& child);
  void updateCompositingBits();

  RenderObject* _parent = nullptr;
  std::unique_ptr<ParentData> _parentData;
  PipelineOwner* _owner = nullptr;
  int _depth = 0;
  RenderObject* _relayoutBoundary = nullptr;
  bool _needsLayout = true;
  bool _needsPaint = true;
  bool _wasPainted = false;
  bool _needsCompositing = false;
  bool _childNeedsCompositing = false;
  bool _needsCompositingBitsUpdate = true;
  int _recordCount = 0;
  std::shared_ptr<OffsetLayer> _layer;  // a repaint boundary's, kept across frames
};

// Paints into a container layer: draws go to a picture layer recorded on demand; a repaint boundary child adds
// its own offset layer (re-recorded only when marked); the push* helpers save, clip, transform and fade children,
// inline in the current picture unless the painting object's subtree holds a boundary, where they add a layer.
class PaintingContext {
 public:
  explicit PaintingContext(ContainerLayer& container) : _container(&container) {}
  ~PaintingContext() { stopRecordingIfNeeded(); }
  PaintingContext(const PaintingContext&) = delete;
  PaintingContext& operator=(const PaintingContext&) = delete;

  // The canvas of the current picture. A boundary child painted after it ends that picture: fetch the canvas
  // again after paintChild rather than keeping it across.
  Canvas& canvas();
  void paintChild(RenderObject& child, Offset offset);
  using Painter = std::function<void(PaintingContext&, Offset)>;
  void pushClipRect(Offset offset, const Rect& clipRect, const Painter& painter, Clip clipBehavior = Clip::hardEdge);
  void pushClipRRect(Offset offset, const RRect& clipRRect, const Painter& painter, Clip clipBehavior = Clip::antiAlias);
  void pushClipPath(Offset offset, const Path& clipPath, const Painter& painter, Clip clipBehavior = Clip::antiAlias);
  void pushTransform(Offset offset, const Matrix4& transform, const Painter& painter);
  // alpha 0..255 over the painter's output.
  void pushOpacity(Offset offset, int alpha, const Painter& painter, std::optional<Rect> bounds = std::nullopt);
  void pushColorFilter(Offset offset, const ColorFilter& filter, const Painter& painter);
  void pushImageFilter(Offset offset, const ImageFilter& filter, const Painter& painter);
  // Adds a finished layer (a custom render object's own) after what was drawn so far.
  void addLayer(std::shared_ptr<Layer> layer);
  // Paints `painter` into `layer`, which is added after what was drawn so far.
  void pushLayer(std::shared_ptr<ContainerLayer> layer, const Painter& painter, Offset childOffset);
  // Whether the object being painted holds a boundary below it (push* then make layers).
  bool childNeedsCompositing() const;
  void stopRecordingIfNeeded();

  // Records a boundary's subtree into its offset layer.
  static void repaintCompositedChild(RenderObject& child);

 private:
  ContainerLayer* _container;
  std::unique_ptr<PictureRecorder> _recorder;
  Canvas* _canvas = nullptr;
  RenderObject* _painting = nullptr;  // the object whose paint is running
};

class PipelineOwner {
 public:
  // Called when something needs a new frame (layout or paint is dirty).
  std::function<void()> onNeedVisualUpdate;

  void setRootNode(RenderObject* root);
  RenderObject* rootNode() const { return _root; }
  void requestVisualUpdate() {
    // During layout (a layout builder inserting children) this frame's own layout and paint pick the change up.
    if (onNeedVisualUpdate && !_doingLayout) onNeedVisualUpdate();
  }
  void addNodeNeedingLayout(RenderObject& node);
  void removeNodeNeedingLayout(RenderObject& node);
  void flushLayout();
  bool debugDoingLayout() const { return _doingLayout; }
  void addNodeNeedingPaint(RenderObject& node);
  // Re-records the marked boundaries and updates the layer tree and the frame's damage; returns whether
  // anything changed since the last frame.
  bool flushPaint();
  // The last painted frame flattened into one picture, in logical pixels.
  const Picture& lastFrame() const;
  // The composited tree: the root's layer under the device pixel ratio, in device pixels.
  const Layer* rootLayer() const { return _rootLayer.get(); }
  // The device pixels the last flushPaint changed, in a few rectangles (empty: nothing to present).
  const std::vector<PixelRect>& lastDamage() const { return _lastDamage; }
  // The device surface the root draws on (logical size × pixel ratio, rounded up).
  PixelRect surfaceRect() const;
  int layoutCount() const { return _layoutCount; }

  // The old path: every frame re-records everything and damages the whole surface. On by default when the
  // environment has DIRERA_FULL_REPAINT=1.
  bool fullRepaint = defaultFullRepaint();
  static bool defaultFullRepaint();

  // Boundaries that recorded since the last markRecords (a boundary once per recording).
  void markRecords() { _recorded.clear(); }
  const std::vector<const RenderObject*>& recordedSinceMark() const { return _recorded; }
  int recordsSinceMark(const RenderObject& boundary) const;

 private:
  friend class PaintingContext;
  RenderObject* _root = nullptr;
  std::vector<RenderObject*> _nodesNeedingLayout;
  std::vector<RenderObject*> _nodesNeedingPaint;
  std::vector<const RenderObject*> _recorded;
  bool _doingLayout = false;
  std::shared_ptr<TransformLayer> _rootLayer;
  LayerDamage _damage;
  std::vector<PixelRect> _lastDamage;
  PixelRect _lastSurface;
  mutable Picture _frame;
  mutable bool _frameStale = true;
  int _layoutCount = 0;
};

}  // namespace ui
