// The canvas that draws pixels: cairo on an ARGB32 image surface at a device pixel ratio (or on a context
// the caller owns, such as a window's). Effects cairo lacks (mask blur, colour filters, backdrop filters,
// sweep gradients) are done here in software. A transform cairo cannot hold is never handed to it: draws
// under such a transform are skipped and reported once, so one bad frame never poisons the context.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/ui/painting/canvas.h"
#include "platform/ui/painting/canvas_state.h"

namespace ui {

class CairoCanvas final : public Canvas {
 public:
  // Owns a transparent surface of ceil(size × ratio) device pixels; drawing units are logical pixels.
  explicit CairoCanvas(Size logicalSize, double devicePixelRatio = 1.0);
  // Draws through the caller's context, which must outlive the canvas. Its current matrix becomes the root
  // transform (the caller applies any pixel ratio) and the context is left as it was found on destruction.
  CairoCanvas(cairo_t* cr, Size logicalSize);
  ~CairoCanvas() override;
  CairoCanvas(const CairoCanvas&) = delete;
  CairoCanvas& operator=(const CairoCanvas&) = delete;

  Size logicalSize() const { return _logicalSize; }
  double devicePixelRatio() const { return _ratio; }
  int pixelWidth() const;
  int pixelHeight() const;
  cairo_t* context() const { return _cr; }
  // A copy of the pixels drawn so far (only for canvases that own their surface, or draw on an image surface).
  Image toImage() const;

  // Blurred coverage masks (shadows, mask filters) are cached by shape, blur and quarter-pixel phase, shared
  // by all canvases. `builds` counts masks blurred, `hits` masks reused.
  struct BlurMaskStats {
    int64_t builds = 0, hits = 0;
    size_t bytes = 0, entries = 0;
  };
  static BlurMaskStats blurMaskStats();
  static void clearBlurMasks();  // empties the cache and zeroes the counts
  // Off: masks at their exact sub-pixel position and rounded-rectangle shadows blurred whole (the reference).
  static void setBlurMasksByShape(bool on);

  // ---- Canvas ----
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

 private:
  // Appends the geometry to the context's current path (in user space).
  using Geometry = std::function<void(cairo_t*)>;
  struct Layer {
    Paint paint;
  };
  enum class Problem { transform, geometry, paint };

  void applyMatrix();
  void concat(const Matrix4& m);
  bool canDraw();
  bool checkFinite(bool finite);
  void report(Problem problem, const char* message);
  void drawGeometry(const Geometry& geometry, const Paint& paint, bool forceStroke = false, bool evenOdd = false);
  void drawWithEffects(const Geometry& geometry, const Paint& paint, bool stroke, bool evenOdd);
  void setStroke(const Paint& paint);
  void setSource(const Paint& paint);
  void clipGeometry(const Geometry& geometry, bool doAntiAlias, bool evenOdd);
  void compositeLayer(const Layer& layer);
  cairo_surface_t* captureBackdrop(const ImageFilter& filter, int* x0, int* y0);
  bool deviceClipExtents(int* x0, int* y0, int* x1, int* y1);

  cairo_surface_t* _surface = nullptr;  // owned when we made it
  cairo_t* _cr = nullptr;
  bool _ownsContext = false;
  Size _logicalSize;
  double _ratio = 1.0;
  cairo_matrix_t _root;
  CanvasStateStack _state;
  std::vector<std::optional<Layer>> _layers;  // one per save level above the root
  bool _reported[3] = {false, false, false};
};

}  // namespace ui
