// Render boxes with one child that size like it, or by a simple rule, and change how it is painted or hit:
// constraints, aspect ratio, intrinsic sizing, opacity, colour, decoration, transform, fitting, clips, custom
// painting, pointer handling, offstage, repaint boundaries and semantics annotations. Properties are public
// fields: whoever changes one calls markNeedsLayout or markNeedsPaint (see updateField).
#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "platform/foundation/change_notifier.h"
#include "platform/ui/rendering/decoration.h"
#include "platform/ui/rendering/render_box.h"

namespace ui {

// Sets a field and tells whether it changed (so the caller marks layout or paint).
template <class T, class U>
bool updateField(T& field, U&& value) {
  if (field == value) return false;
  field = std::forward<U>(value);
  return true;
}

class RenderConstrainedBox : public RenderProxyBox {
 public:
  explicit RenderConstrainedBox(BoxConstraints additional = {}) : additionalConstraints(additional) {}
  BoxConstraints additionalConstraints;
  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override;
  double computeMaxIntrinsicWidth(double h) override;
  double computeMinIntrinsicHeight(double w) override;
  double computeMaxIntrinsicHeight(double w) override;
};

// Caps an unbounded maximum (a box in a list would otherwise be infinite).
class RenderLimitedBox : public RenderProxyBox {
 public:
  double maxWidth = kInfinity, maxHeight = kInfinity;
  void performLayout() override;

 private:
  BoxConstraints limit(const BoxConstraints& c) const;
};

class RenderAspectRatio : public RenderProxyBox {
 public:
  explicit RenderAspectRatio(double ratio = 1) : aspectRatio(ratio) {}
  double aspectRatio;
  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override { return std::isfinite(h) ? h * aspectRatio : RenderProxyBox::computeMinIntrinsicWidth(h); }
  double computeMaxIntrinsicWidth(double h) override { return std::isfinite(h) ? h * aspectRatio : RenderProxyBox::computeMaxIntrinsicWidth(h); }
  double computeMinIntrinsicHeight(double w) override { return std::isfinite(w) ? w / aspectRatio : RenderProxyBox::computeMinIntrinsicHeight(w); }
  double computeMaxIntrinsicHeight(double w) override { return std::isfinite(w) ? w / aspectRatio : RenderProxyBox::computeMaxIntrinsicHeight(w); }

 private:
  Size applyAspectRatio(const BoxConstraints& c) const;
};

// Sizes the child to its own maximum intrinsic width (or height).
class RenderIntrinsicWidth : public RenderProxyBox {
 public:
  void performLayout() override;
};
class RenderIntrinsicHeight : public RenderProxyBox {
 public:
  void performLayout() override;
};

class RenderOpacity : public RenderProxyBox {
 public:
  double opacity = 1.0;
  bool alwaysIncludeSemantics = false;
  int alpha() const { return int(std::lround(std::clamp(opacity, 0.0, 1.0) * 255)); }
  void paint(PaintingContext& context, Offset offset) override;
  bool paintsChild(const RenderObject&) const override { return alpha() != 0; }
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override {
    if (alpha() == 0 && !alwaysIncludeSemantics) config.excludeSelf = true;
  }
};

class RenderColoredBox : public RenderProxyBoxWithHitTestBehavior {
 public:
  explicit RenderColoredBox(Color c = Color()) : RenderProxyBoxWithHitTestBehavior(HitTestBehavior::opaque), color(c) {}
  Color color;
  void paint(PaintingContext& context, Offset offset) override;
};

class RenderDecoratedBox : public RenderProxyBox {
 public:
  BoxDecoration decoration;
  DecorationPosition position = DecorationPosition::background;
  TextDirection textDirection = TextDirection::ltr;
  bool hitTestSelf(Offset p) override { return decoration.hitTest(size(), p); }
  void paint(PaintingContext& context, Offset offset) override;
};

class RenderTransform : public RenderProxyBox {
 public:
  Matrix4 transform;
  std::optional<Offset> origin;
  std::optional<Alignment> alignment;
  bool transformHitTests = true;
  // The transform as painted: about the origin and the alignment point.
  Matrix4 effectiveTransform() const;
  bool hitTest(HitTestResult& result, Offset position) override { return hitTestChildren(result, position); }
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& m) const override;
  void paint(PaintingContext& context, Offset offset) override;
};

class RenderFittedBox : public RenderProxyBox {
 public:
  BoxFit fit = BoxFit::contain;
  Alignment alignment = Alignment::center();
  Clip clipBehavior = Clip::none;
  void performLayout() override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  void applyPaintTransform(const RenderObject& child, Matrix4& m) const override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    if (!_hasVisualOverflow || clipBehavior == Clip::none) return std::nullopt;
    return Offset() & size();
  }

 private:
  Matrix4 childTransform() const;
  bool _hasVisualOverflow = false;
};

// A clip shape computed from the box's size; a plain class the app subclasses.
template <class T>
class CustomClipper {
 public:
  virtual ~CustomClipper() = default;
  virtual T getClip(Size size) const = 0;
  // Whether a new clipper gives a different shape than the old one did.
  virtual bool shouldReclip(const CustomClipper<T>& oldClipper) const {
    (void)oldClipper;
    return true;
  }
};

class RenderClipRect : public RenderProxyBox {
 public:
  std::shared_ptr<const CustomClipper<Rect>> clipper;
  Clip clipBehavior = Clip::hardEdge;
  Rect clip() const { return clipper ? clipper->getClip(size()) : Offset() & size(); }
  bool hitTest(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clipBehavior == Clip::none ? std::nullopt : std::optional<Rect>(clip());
  }
};

class RenderClipRRect : public RenderProxyBox {
 public:
  BorderRadius borderRadius = BorderRadius::zero();
  std::shared_ptr<const CustomClipper<RRect>> clipper;
  Clip clipBehavior = Clip::antiAlias;
  RRect clip() const { return clipper ? clipper->getClip(size()) : borderRadius.toRRect(Offset() & size()); }
  bool hitTest(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clipBehavior == Clip::none ? std::nullopt : std::optional<Rect>(clip().outerRect());
  }
};

class RenderClipOval : public RenderProxyBox {
 public:
  std::shared_ptr<const CustomClipper<Rect>> clipper;
  Clip clipBehavior = Clip::antiAlias;
  Rect clip() const { return clipper ? clipper->getClip(size()) : Offset() & size(); }
  bool hitTest(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clipBehavior == Clip::none ? std::nullopt : std::optional<Rect>(clip());
  }
};

class RenderClipPath : public RenderProxyBox {
 public:
  std::shared_ptr<const CustomClipper<Path>> clipper;
  Clip clipBehavior = Clip::antiAlias;
  Path clip() const;
  bool hitTest(HitTestResult& result, Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;
  std::optional<Rect> describeApproximatePaintClip(const RenderObject&) const override {
    return clipBehavior == Clip::none ? std::nullopt : std::optional<Rect>(clip().getBounds());
  }
};

// Paints on a canvas sized like the box; a plain class the app subclasses.
class CustomPainter {
 public:
  virtual ~CustomPainter() = default;
  virtual void paint(Canvas& canvas, Size size) = 0;
  // Whether this painter draws differently from the one it replaces.
  virtual bool shouldRepaint(const CustomPainter& oldDelegate) const {
    (void)oldDelegate;
    return true;
  }
  // Whether a point hits the painting; nullopt leaves the box's default (hit everywhere).
  virtual std::optional<bool> hitTest(Offset position) const {
    (void)position;
    return std::nullopt;
  }
  // Repaints whenever this notifies (an animation, a scroll position).
  std::shared_ptr<Listenable> repaint;
};

class RenderCustomPaint : public RenderProxyBox {
 public:
  ~RenderCustomPaint() override;
  void setPainter(std::shared_ptr<CustomPainter> painter);
  void setForegroundPainter(std::shared_ptr<CustomPainter> painter);
  const std::shared_ptr<CustomPainter>& painter() const { return _painter; }
  Size preferredSize;
  void attach(PipelineOwner& owner) override;
  void detach() override;
  bool hitTestChildren(HitTestResult& result, Offset position) override;
  bool hitTestSelf(Offset position) override;
  void paint(PaintingContext& context, Offset offset) override;

 protected:
  Size computeSizeForNoChild(const BoxConstraints& c) override { return c.constrain(preferredSize); }

 private:
  void listen(bool on);
  std::shared_ptr<CustomPainter> _painter, _foregroundPainter;
  ListenerId _painterListener = 0, _foregroundListener = 0;
};

class RenderIgnorePointer : public RenderProxyBox {
 public:
  bool ignoring = true;
  bool hitTest(HitTestResult& result, Offset position) override {
    return !ignoring && RenderProxyBox::hitTest(result, position);
  }
};

// Takes the hit itself so nothing below gets it (but what lies behind is still blocked).
class RenderAbsorbPointer : public RenderProxyBox {
 public:
  bool absorbing = true;
  bool hitTest(HitTestResult& result, Offset position) override {
    return absorbing ? size().contains(position) : RenderProxyBox::hitTest(result, position);
  }
};

class RenderOffstage : public RenderProxyBox {
 public:
  bool offstage = true;
  void performLayout() override;
  double computeMinIntrinsicWidth(double h) override { return offstage ? 0 : RenderProxyBox::computeMinIntrinsicWidth(h); }
  double computeMaxIntrinsicWidth(double h) override { return offstage ? 0 : RenderProxyBox::computeMaxIntrinsicWidth(h); }
  double computeMinIntrinsicHeight(double w) override { return offstage ? 0 : RenderProxyBox::computeMinIntrinsicHeight(w); }
  double computeMaxIntrinsicHeight(double w) override { return offstage ? 0 : RenderProxyBox::computeMaxIntrinsicHeight(w); }
  std::optional<double> computeDistanceToActualBaseline(TextBaseline b) override {
    return offstage ? std::nullopt : RenderProxyBox::computeDistanceToActualBaseline(b);
  }
  bool hitTest(HitTestResult& result, Offset position) override {
    return !offstage && RenderProxyBox::hitTest(result, position);
  }
  void paint(PaintingContext& context, Offset offset) override {
    if (!offstage) RenderProxyBox::paint(context, offset);
  }
  bool paintsChild(const RenderObject&) const override { return !offstage; }
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override {
    if (offstage) config.excludeSelf = true;
  }
};

using PointerEventListener = std::function<void(const PointerEvent&)>;

class RenderPointerListener : public RenderProxyBoxWithHitTestBehavior {
 public:
  PointerEventListener onPointerDown, onPointerMove, onPointerUp, onPointerCancel, onPointerHover;
  void handleEvent(const PointerEvent& event, const HitTestEntry& entry) override;

 protected:
  Size computeSizeForNoChild(const BoxConstraints& c) override { return c.biggest(); }
};

class RenderRepaintBoundary : public RenderProxyBox {
 public:
  bool isRepaintBoundary() const override { return true; }
};

class RenderSemanticsAnnotations : public RenderProxyBox {
 public:
  SemanticsProperties properties;
  bool container = true;
  bool excludeSemantics = false;
  bool mergeDescendants = false;
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override;
};

class RenderExcludeSemantics : public RenderProxyBox {
 public:
  bool excluding = true;
  void describeSemanticsConfiguration(SemanticsConfiguration& config) const override {
    if (excluding) config.excludeSelf = true;
  }
};

}  // namespace ui
