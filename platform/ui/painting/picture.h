// Recorded pictures: a PictureRecorder's canvas stores every call as a display-list entry with its arguments,
// which tests inspect and which replays onto any canvas (pixels, or another recorder) as often as needed.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/ui/painting/canvas.h"
#include "platform/ui/painting/canvas_state.h"

namespace ui {

class PictureData;

namespace op {
struct Save {};
struct SaveLayer {
  std::optional<Rect> bounds;
  Paint paint;
  std::optional<ImageFilter> backdropFilter;
};
struct Restore {};
struct Translate { double dx, dy; };
struct Scale { double sx, sy; };
struct Rotate { double radians; };
struct Skew { double sx, sy; };
struct Transform { Matrix4 matrix4; };
struct ClipRect { Rect rect; ClipOp clipOp; bool doAntiAlias; };
struct ClipRRect { RRect rrect; bool doAntiAlias; };
struct ClipPath { Path path; bool doAntiAlias; };
struct DrawColor { Color color; BlendMode blendMode; };
struct DrawPaint { Paint paint; };
struct DrawLine { Offset p1, p2; Paint paint; };
struct DrawRect { Rect rect; Paint paint; };
struct DrawRRect { RRect rrect; Paint paint; };
struct DrawDRRect { RRect outer, inner; Paint paint; };
struct DrawOval { Rect rect; Paint paint; };
struct DrawCircle { Offset center; double radius; Paint paint; };
struct DrawArc { Rect rect; double startAngle, sweepAngle; bool useCenter; Paint paint; };
struct DrawPath { Path path; Paint paint; };
struct DrawPoints { PointMode pointMode; std::vector<Offset> points; Paint paint; };
struct DrawImage { Image image; Offset offset; Paint paint; };
struct DrawImageRect { Image image; Rect src, dst; Paint paint; };
struct DrawImageNine { Image image; Rect center, dst; Paint paint; };
struct DrawPicture { std::shared_ptr<const PictureData> picture; };
// The paragraph pointer is for identity checks while it lives; replay uses only the captured drawing.
struct DrawParagraph { RecordedParagraph recorded; Offset offset; const Paragraph* paragraph; };
struct DrawShadow { Path path; Color color; double elevation; bool transparentOccluder; };
}  // namespace op

using DrawOp = std::variant<op::Save, op::SaveLayer, op::Restore, op::Translate, op::Scale, op::Rotate, op::Skew,
                            op::Transform, op::ClipRect, op::ClipRRect, op::ClipPath, op::DrawColor, op::DrawPaint,
                            op::DrawLine, op::DrawRect, op::DrawRRect, op::DrawDRRect, op::DrawOval, op::DrawCircle,
                            op::DrawArc, op::DrawPath, op::DrawPoints, op::DrawImage, op::DrawImageRect,
                            op::DrawImageNine, op::DrawPicture, op::DrawParagraph, op::DrawShadow>;

// The canvas method an entry came from ("drawRRect", "save", ...).
const char* opName(const DrawOp& op);
// One readable line with the arguments, e.g. "drawCircle(Offset(10.0, 10.0), 5, Paint(0xff000000))".
std::string describe(const DrawOp& op);

class PictureData {
 public:
  PictureData();
  // Unique for the process's life (an address can be reused by a later recording).
  const uint64_t uniqueId;
  std::vector<DrawOp> ops;
  Rect cullRect;  // bounds of what the picture may draw, in its own coordinates
  // Per entry, what it may draw in the picture's coordinates (widened by strokes, blurs, shadows and the image
  // filters of enclosing layers); Rect::largest() where unknown. Playback skips draws outside the clip. Empty
  // for pictures built by hand.
  std::vector<Rect> opBounds;
};

// How far an image filter moves pixels: three sigmas of its blurs, rounded up, in the filter's units.
double imageFilterReach(const ImageFilter& filter);

// An immutable recording; copies share it.
class Picture {
 public:
  Picture() = default;
  explicit Picture(std::shared_ptr<const PictureData> data) : _data(std::move(data)) {}

  bool isNull() const { return !_data; }
  const std::vector<DrawOp>& ops() const;
  // Every entry, one per line, nested saves indented.
  std::string describe() const;
  // The entries named `name` (e.g. "drawRect"), in order.
  std::vector<const DrawOp*> opsNamed(const std::string& name) const;
  // Conservative bounds of everything drawn (transforms and clips applied).
  Rect cullRect() const { return _data ? _data->cullRect : Rect::zero(); }
  size_t approximateBytesUsed() const;

  // Replays every call onto the canvas, balanced: saves left open by the recording are restored.
  void playback(Canvas& canvas) const;
  // Renders at the given pixel size (pixelRatio device pixels per picture unit).
  Image toImage(int width, int height, double pixelRatio = 1.0) const;

  const std::shared_ptr<const PictureData>& data() const { return _data; }

 private:
  std::shared_ptr<const PictureData> _data;
};

class RecordingCanvas;

// Hands out a canvas that records; endRecording() returns the picture and leaves the recorder reusable.
class PictureRecorder {
 public:
  PictureRecorder();
  ~PictureRecorder();
  // The canvas to draw on; cullRect, when given, bounds what may be drawn (as the toolkit's Canvas(recorder, rect)).
  Canvas& beginRecording(std::optional<Rect> cullRect = std::nullopt);
  bool isRecording() const { return _canvas != nullptr; }
  Picture endRecording();

 private:
  std::unique_ptr<RecordingCanvas> _canvas;
};

class RecordingCanvas final : public Canvas {
 public:
  explicit RecordingCanvas(std::optional<Rect> cullRect = std::nullopt);

  void save() override;
  void saveLayer(const std::optional<Rect>& bounds, const Paint& paint,
                 const std::optional<ImageFilter>& backdropFilter = std::nullopt) override;
  void restore() override;
  int getSaveCount() const override { return _state.saveCount(); }
  void translate(double dx, double dy) override;
  void scale(double sx, std::optional<double> sy = std::nullopt) override;
  void rotate(double radians) override;
  void skew(double sx, double sy) override;
  void transform(const Matrix4& matrix4) override;
  Matrix4 getTransform() const override { return _state.matrix(); }
  void clipRect(const Rect& rect, ClipOp clipOp = ClipOp::intersect, bool doAntiAlias = true) override;
  void clipRRect(const RRect& rrect, bool doAntiAlias = true) override;
  void clipPath(const Path& path, bool doAntiAlias = true) override;
  Rect getLocalClipBounds() const override { return _state.localClipBounds(); }
  Rect getDestinationClipBounds() const override { return _state.rootClipBounds(); }
  void drawColor(Color color, BlendMode blendMode = BlendMode::srcOver) override;
  void drawPaint(const Paint& paint) override;
  void drawLine(Offset p1, Offset p2, const Paint& paint) override;
  void drawRect(const Rect& rect, const Paint& paint) override;
  void drawRRect(const RRect& rrect, const Paint& paint) override;
  void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) override;
  void drawOval(const Rect& rect, const Paint& paint) override;
  void drawCircle(Offset center, double radius, const Paint& paint) override;
  void drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter, const Paint& paint) override;
  void drawPath(const Path& path, const Paint& paint) override;
  void drawPoints(PointMode pointMode, const std::vector<Offset>& points, const Paint& paint) override;
  void drawImage(const Image& image, Offset offset, const Paint& paint) override;
  void drawImageRect(const Image& image, const Rect& src, const Rect& dst, const Paint& paint) override;
  void drawImageNine(const Image& image, const Rect& center, const Rect& dst, const Paint& paint) override;
  void drawPicture(const Picture& picture) override;
  void drawParagraph(const Paragraph& paragraph, Offset offset) override;
  void drawRecordedParagraph(const RecordedParagraph& paragraph, Offset offset) override;
  void drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) override;

  Picture finish();

 private:
  // Grows the picture's bounds by a draw's local bounds (inflated for strokes and blurs).
  void grow(const Rect& local, const Paint* paint);
  void growAll();
  // Appends an entry with the bounds the last grow found (unknown for state changes).
  void add(DrawOp op);

  Rect _lastBounds = Rect::largest();
  std::vector<double> _reach{0.0};  // image-filter reach of the enclosing layers, per save level

  std::shared_ptr<PictureData> _data;
  CanvasStateStack _state;
  std::optional<Rect> _cull;
  Rect _bounds;
  bool _hasBounds = false;
};

}  // namespace ui
