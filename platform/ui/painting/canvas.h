// The drawing surface the toolkit paints on: save/restore, transforms, clips and draw calls, as the app's
// toolkit named them. Implemented by the cairo canvas (pixels) and the picture recorder (a display list).
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/painting/color.h"
#include "platform/ui/painting/geometry.h"
#include "platform/ui/painting/image.h"
#include "platform/ui/painting/paint.h"
#include "platform/ui/painting/path.h"

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace ui {

class Paragraph;
class Picture;

// A paragraph's drawing captured as vector commands at the time it was recorded, so a picture replays its
// text after the paragraph itself is gone (the picture owns this, never the paragraph).
class RecordedParagraph {
 public:
  static RecordedParagraph capture(const Paragraph& paragraph);
  // Draws the captured text with its origin at offset in the context's user space.
  void paint(cairo_t* cr, Offset offset) const;
  // Where the glyphs landed, relative to the paragraph's origin (empty for an empty paragraph).
  Rect inkBounds() const { return _inkBounds; }
  cairo_surface_t* recording() const { return _recording.get(); }

 private:
  std::shared_ptr<cairo_surface_t> _recording;
  Rect _inkBounds;
};

class Canvas {
 public:
  virtual ~Canvas() = default;

  // ---- state ----
  virtual void save() = 0;
  // Draws that follow go to an offscreen layer, composited on restore with the paint's alpha, blend mode,
  // colour filter and image filter. With a backdrop filter the layer starts as the filtered content below it.
  virtual void saveLayer(const std::optional<Rect>& bounds, const Paint& paint,
                         const std::optional<ImageFilter>& backdropFilter = std::nullopt) = 0;
  // Restoring past the first save does nothing.
  virtual void restore() = 0;
  // 1 before any save.
  virtual int getSaveCount() const = 0;
  void restoreToCount(int count) {
    while (getSaveCount() > std::max(1, count)) restore();
  }

  // ---- transform (applies to later draws; each concatenates onto the current matrix) ----
  virtual void translate(double dx, double dy) = 0;
  // sy defaults to sx.
  virtual void scale(double sx, std::optional<double> sy = std::nullopt) = 0;
  virtual void rotate(double radians) = 0;
  virtual void skew(double sx, double sy) = 0;
  virtual void transform(const Matrix4& matrix4) = 0;
  virtual Matrix4 getTransform() const = 0;

  // ---- clip ----
  virtual void clipRect(const Rect& rect, ClipOp clipOp = ClipOp::intersect, bool doAntiAlias = true) = 0;
  virtual void clipRRect(const RRect& rrect, bool doAntiAlias = true) = 0;
  virtual void clipPath(const Path& path, bool doAntiAlias = true) = 0;
  // Conservative bounds of the clip in local coordinates (empty when everything is clipped).
  virtual Rect getLocalClipBounds() const = 0;
  // The same in the canvas's root coordinates (logical pixels of the surface, before the pixel ratio).
  virtual Rect getDestinationClipBounds() const = 0;

  // ---- drawing ----
  virtual void drawColor(Color color, BlendMode blendMode = BlendMode::srcOver) = 0;
  virtual void drawPaint(const Paint& paint) = 0;
  virtual void drawLine(Offset p1, Offset p2, const Paint& paint) = 0;
  virtual void drawRect(const Rect& rect, const Paint& paint) = 0;
  virtual void drawRRect(const RRect& rrect, const Paint& paint) = 0;
  // The area between two rounded rects (inner inside outer).
  virtual void drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) = 0;
  virtual void drawOval(const Rect& rect, const Paint& paint) = 0;
  virtual void drawCircle(Offset center, double radius, const Paint& paint) = 0;
  // Angles in radians, clockwise from +x; useCenter closes the arc through the centre (a pie slice).
  virtual void drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
                       const Paint& paint) = 0;
  virtual void drawPath(const Path& path, const Paint& paint) = 0;
  virtual void drawPoints(PointMode pointMode, const std::vector<Offset>& points, const Paint& paint) = 0;
  virtual void drawImage(const Image& image, Offset offset, const Paint& paint) = 0;
  virtual void drawImageRect(const Image& image, const Rect& src, const Rect& dst, const Paint& paint) = 0;
  // Nine-slice: the corners outside `center` keep their size, edges stretch one way, the centre both.
  virtual void drawImageNine(const Image& image, const Rect& center, const Rect& dst, const Paint& paint) = 0;
  virtual void drawPicture(const Picture& picture) = 0;
  virtual void drawParagraph(const Paragraph& paragraph, Offset offset) = 0;
  // Replays text a picture captured (what drawParagraph records).
  virtual void drawRecordedParagraph(const RecordedParagraph& paragraph, Offset offset) = 0;
  // The material shadow of a shape lifted to `elevation` (an ambient and a key-light shadow).
  virtual void drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) = 0;
};

}  // namespace ui
