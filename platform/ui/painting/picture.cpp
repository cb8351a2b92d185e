#include "platform/ui/painting/picture.h"

#include <atomic>
#include <cmath>
#include <cstdio>

#include "platform/ui/painting/cairo_canvas.h"

namespace ui {

namespace {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

std::string num(double v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

std::string str(const Rect& r) { return r.toString(); }
std::string str(const RRect& r) { return r.toString(); }
std::string str(Offset o) { return o.toString(); }
std::string str(Color c) { return c.toString(); }
std::string str(const Image& i) { return "Image(" + std::to_string(i.width()) + "x" + std::to_string(i.height()) + ")"; }

}  // namespace

const char* opName(const DrawOp& op) {
  static const char* const names[] = {
      "save",       "saveLayer",    "restore",    "translate",     "scale",         "rotate",     "skew",
      "transform",  "clipRect",     "clipRRect",  "clipPath",      "drawColor",     "drawPaint",  "drawLine",
      "drawRect",   "drawRRect",    "drawDRRect", "drawOval",      "drawCircle",    "drawArc",    "drawPath",
      "drawPoints", "drawImage",    "drawImageRect", "drawImageNine", "drawPicture", "drawParagraph",
      "drawShadow",
  };
  static_assert(sizeof(names) / sizeof(names[0]) == std::variant_size_v<DrawOp>);
  return names[op.index()];
}

std::string describe(const DrawOp& op) {
  std::string args = std::visit(
      Overloaded{
          [](const op::Save&) { return std::string(); },
          [](const op::SaveLayer& o) {
            std::string s = (o.bounds ? str(*o.bounds) : std::string("null")) + ", " + o.paint.describe();
            if (o.backdropFilter) s += ", backdrop: " + o.backdropFilter->describe();
            return s;
          },
          [](const op::Restore&) { return std::string(); },
          [](const op::Translate& o) { return num(o.dx) + ", " + num(o.dy); },
          [](const op::Scale& o) { return num(o.sx) + ", " + num(o.sy); },
          [](const op::Rotate& o) { return num(o.radians); },
          [](const op::Skew& o) { return num(o.sx) + ", " + num(o.sy); },
          [](const op::Transform& o) {
            std::string s = "[";
            for (int i = 0; i < 16; ++i) s += (i ? ", " : "") + num(o.matrix4[i]);
            return s + "]";
          },
          [](const op::ClipRect& o) {
            return str(o.rect) + (o.clipOp == ClipOp::difference ? ", difference" : "") + (o.doAntiAlias ? "" : ", aliased");
          },
          [](const op::ClipRRect& o) { return str(o.rrect) + (o.doAntiAlias ? "" : ", aliased"); },
          [](const op::ClipPath& o) { return o.path.describe() + (o.doAntiAlias ? "" : ", aliased"); },
          [](const op::DrawColor& o) { return str(o.color) + ", " + toString(o.blendMode); },
          [](const op::DrawPaint& o) { return o.paint.describe(); },
          [](const op::DrawLine& o) { return str(o.p1) + ", " + str(o.p2) + ", " + o.paint.describe(); },
          [](const op::DrawRect& o) { return str(o.rect) + ", " + o.paint.describe(); },
          [](const op::DrawRRect& o) { return str(o.rrect) + ", " + o.paint.describe(); },
          [](const op::DrawDRRect& o) { return str(o.outer) + ", " + str(o.inner) + ", " + o.paint.describe(); },
          [](const op::DrawOval& o) { return str(o.rect) + ", " + o.paint.describe(); },
          [](const op::DrawCircle& o) { return str(o.center) + ", " + num(o.radius) + ", " + o.paint.describe(); },
          [](const op::DrawArc& o) {
            return str(o.rect) + ", " + num(o.startAngle) + ", " + num(o.sweepAngle) + ", " +
                   (o.useCenter ? "true" : "false") + ", " + o.paint.describe();
          },
          [](const op::DrawPath& o) { return o.path.describe() + ", " + o.paint.describe(); },
          [](const op::DrawPoints& o) {
            static const char* modes[] = {"points", "lines", "polygon"};
            std::string s = std::string(modes[int(o.pointMode)]) + ", [";
            for (size_t i = 0; i < o.points.size(); ++i) s += (i ? ", " : "") + str(o.points[i]);
            return s + "], " + o.paint.describe();
          },
          [](const op::DrawImage& o) { return str(o.image) + ", " + str(o.offset) + ", " + o.paint.describe(); },
          [](const op::DrawImageRect& o) {
            return str(o.image) + ", " + str(o.src) + ", " + str(o.dst) + ", " + o.paint.describe();
          },
          [](const op::DrawImageNine& o) {
            return str(o.image) + ", " + str(o.center) + ", " + str(o.dst) + ", " + o.paint.describe();
          },
          [](const op::DrawPicture& o) {
            return "Picture(" + std::to_string(o.picture ? o.picture->ops.size() : 0) + " ops)";
          },
          [](const op::DrawParagraph& o) { return "Paragraph, " + str(o.offset); },
          [](const op::DrawShadow& o) {
            return o.path.describe() + ", " + str(o.color) + ", " + num(o.elevation) + ", " +
                   (o.transparentOccluder ? "true" : "false");
          },
      },
      op);
  return std::string(opName(op)) + "(" + args + ")";
}

// ---- Picture ----

namespace {
std::atomic<uint64_t> gNextPictureId{1};
}  // namespace

PictureData::PictureData() : uniqueId(gNextPictureId.fetch_add(1, std::memory_order_relaxed)) {}

const std::vector<DrawOp>& Picture::ops() const {
  static const std::vector<DrawOp> empty;
  return _data ? _data->ops : empty;
}

std::string Picture::describe() const {
  std::string out;
  int depth = 0;
  for (const DrawOp& op : ops()) {
    if (std::holds_alternative<op::Restore>(op)) depth = std::max(0, depth - 1);
    out += std::string(size_t(depth) * 2, ' ') + ui::describe(op) + "\n";
    if (std::holds_alternative<op::Save>(op) || std::holds_alternative<op::SaveLayer>(op)) ++depth;
  }
  return out;
}

std::vector<const DrawOp*> Picture::opsNamed(const std::string& name) const {
  std::vector<const DrawOp*> out;
  for (const DrawOp& op : ops()) {
    if (name == opName(op)) out.push_back(&op);
  }
  return out;
}

size_t Picture::approximateBytesUsed() const {
  size_t bytes = sizeof(PictureData);
  for (const DrawOp& op : ops()) {
    bytes += sizeof(DrawOp);
    if (auto* p = std::get_if<op::DrawPath>(&op)) bytes += p->path.points().size() * sizeof(Offset) + p->path.verbs().size();
    if (auto* p = std::get_if<op::ClipPath>(&op)) bytes += p->path.points().size() * sizeof(Offset) + p->path.verbs().size();
    if (auto* p = std::get_if<op::DrawPoints>(&op)) bytes += p->points.size() * sizeof(Offset);
  }
  return bytes;
}

double imageFilterReach(const ImageFilter& filter) {
  double reach = 0;
  for (const auto& stage : filter.stages()) {
    if (stage.kind == ImageFilter::Stage::Kind::blur) reach += 3 * std::max(stage.sigmaX, stage.sigmaY);
  }
  return std::ceil(reach);
}

void Picture::playback(Canvas& canvas) const {
  int base = canvas.getSaveCount();
  const std::vector<DrawOp>& entries = ops();
  // Draws wholly outside the clip are skipped; state changes always replay.
  Rect clip = canvas.getLocalClipBounds();
  bool cull = _data && _data->opBounds.size() == entries.size() && clip.isFinite() && !(clip == Rect::largest());
  static const size_t firstDraw = DrawOp(op::DrawColor{}).index();
  for (size_t i = 0; i < entries.size(); ++i) {
    const DrawOp& op = entries[i];
    if (cull && op.index() >= firstDraw && !_data->opBounds[i].overlaps(clip)) continue;
    std::visit(Overloaded{
                   [&](const op::Save&) { canvas.save(); },
                   [&](const op::SaveLayer& o) { canvas.saveLayer(o.bounds, o.paint, o.backdropFilter); },
                   [&](const op::Restore&) {
                     // Never restore below where this playback started.
                     if (canvas.getSaveCount() > base) canvas.restore();
                   },
                   [&](const op::Translate& o) { canvas.translate(o.dx, o.dy); },
                   [&](const op::Scale& o) { canvas.scale(o.sx, o.sy); },
                   [&](const op::Rotate& o) { canvas.rotate(o.radians); },
                   [&](const op::Skew& o) { canvas.skew(o.sx, o.sy); },
                   [&](const op::Transform& o) { canvas.transform(o.matrix4); },
                   [&](const op::ClipRect& o) { canvas.clipRect(o.rect, o.clipOp, o.doAntiAlias); },
                   [&](const op::ClipRRect& o) { canvas.clipRRect(o.rrect, o.doAntiAlias); },
                   [&](const op::ClipPath& o) { canvas.clipPath(o.path, o.doAntiAlias); },
                   [&](const op::DrawColor& o) { canvas.drawColor(o.color, o.blendMode); },
                   [&](const op::DrawPaint& o) { canvas.drawPaint(o.paint); },
                   [&](const op::DrawLine& o) { canvas.drawLine(o.p1, o.p2, o.paint); },
                   [&](const op::DrawRect& o) { canvas.drawRect(o.rect, o.paint); },
                   [&](const op::DrawRRect& o) { canvas.drawRRect(o.rrect, o.paint); },
                   [&](const op::DrawDRRect& o) { canvas.drawDRRect(o.outer, o.inner, o.paint); },
                   [&](const op::DrawOval& o) { canvas.drawOval(o.rect, o.paint); },
                   [&](const op::DrawCircle& o) { canvas.drawCircle(o.center, o.radius, o.paint); },
                   [&](const op::DrawArc& o) {
                     canvas.drawArc(o.rect, o.startAngle, o.sweepAngle, o.useCenter, o.paint);
                   },
                   [&](const op::DrawPath& o) { canvas.drawPath(o.path, o.paint); },
                   [&](const op::DrawPoints& o) { canvas.drawPoints(o.pointMode, o.points, o.paint); },
                   [&](const op::DrawImage& o) { canvas.drawImage(o.image, o.offset, o.paint); },
                   [&](const op::DrawImageRect& o) { canvas.drawImageRect(o.image, o.src, o.dst, o.paint); },
                   [&](const op::DrawImageNine& o) { canvas.drawImageNine(o.image, o.center, o.dst, o.paint); },
                   [&](const op::DrawPicture& o) { canvas.drawPicture(Picture(o.picture)); },
                   [&](const op::DrawParagraph& o) { canvas.drawRecordedParagraph(o.recorded, o.offset); },
                   [&](const op::DrawShadow& o) {
                     canvas.drawShadow(o.path, o.color, o.elevation, o.transparentOccluder);
                   },
               },
               op);
  }
  canvas.restoreToCount(base);
}

Image Picture::toImage(int width, int height, double pixelRatio) const {
  if (width <= 0 || height <= 0) throw std::invalid_argument("Picture::toImage needs a positive size");
  CairoCanvas canvas(Size(width / pixelRatio, height / pixelRatio), pixelRatio);
  playback(canvas);
  return canvas.toImage();
}

// ---- recording ----

PictureRecorder::PictureRecorder() = default;
PictureRecorder::~PictureRecorder() = default;

Canvas& PictureRecorder::beginRecording(std::optional<Rect> cullRect) {
  _canvas = std::make_unique<RecordingCanvas>(cullRect);
  return *_canvas;
}

Picture PictureRecorder::endRecording() {
  if (!_canvas) return Picture(std::make_shared<PictureData>());
  Picture p = _canvas->finish();
  _canvas.reset();
  return p;
}

RecordingCanvas::RecordingCanvas(std::optional<Rect> cullRect)
    : _data(std::make_shared<PictureData>()), _state(cullRect.value_or(Rect::largest())), _cull(cullRect) {}

Picture RecordingCanvas::finish() {
  _data->cullRect = _hasBounds ? _bounds : Rect::zero();
  if (_cull && _hasBounds) _data->cullRect = _data->cullRect.intersect(*_cull);
  Picture p(std::move(_data));
  _data = std::make_shared<PictureData>();
  _hasBounds = false;
  return p;
}

void RecordingCanvas::add(DrawOp op) {
  _data->ops.push_back(std::move(op));
  _data->opBounds.push_back(_lastBounds);
  _lastBounds = Rect::largest();
}

void RecordingCanvas::grow(const Rect& local, const Paint* paint) {
  _lastBounds = Rect::largest();
  if (!_state.transformUsable() || !local.isFinite()) return;
  double inflate = 0;
  if (paint) {
    if (paint->style == PaintingStyle::stroke) {
      // Miter joins can reach further than half the width.
      inflate += std::max(paint->strokeWidth, 1.0) / 2 * std::max(1.0, paint->strokeMiterLimit);
    }
    if (paint->maskFilter) inflate += 3 * paint->maskFilter->sigma;
  }
  double reach = _reach.back() * std::max(1.0, _state.matrix().getMaxScaleOnAxis());
  Rect r = _state.matrix().transformRect(local.inflate(inflate)).inflate(reach).intersect(_state.rootClipBounds());
  _lastBounds = r.isEmpty() ? Rect::zero() : r;
  if (r.isEmpty()) return;
  _bounds = _hasBounds ? _bounds.expandToInclude(r) : r;
  _hasBounds = true;
}

void RecordingCanvas::growAll() {
  Rect r = _state.rootClipBounds();
  _lastBounds = Rect::largest();
  if (r.isEmpty()) return;
  _bounds = _hasBounds ? _bounds.expandToInclude(r) : r;
  _hasBounds = true;
}

void RecordingCanvas::save() {
  _state.push(false);
  _reach.push_back(_reach.back());
  add(op::Save{});
}

void RecordingCanvas::saveLayer(const std::optional<Rect>& bounds, const Paint& paint,
                                const std::optional<ImageFilter>& backdropFilter) {
  _state.push(true);
  _reach.push_back(_reach.back() + (paint.imageFilter ? imageFilterReach(*paint.imageFilter) : 0.0));
  add(op::SaveLayer{bounds, paint, backdropFilter});
  if (bounds) _state.clipLocal(*bounds);
  if (backdropFilter) growAll();
}

void RecordingCanvas::restore() {
  if (!_state.pop()) return;
  if (_reach.size() > 1) _reach.pop_back();
  add(op::Restore{});
}

void RecordingCanvas::translate(double dx, double dy) {
  _state.concat(Matrix4::translationValues(dx, dy));
  add(op::Translate{dx, dy});
}

void RecordingCanvas::scale(double sx, std::optional<double> sy) {
  _state.concat(Matrix4::diagonal3Values(sx, sy.value_or(sx), 1));
  add(op::Scale{sx, sy.value_or(sx)});
}

void RecordingCanvas::rotate(double radians) {
  _state.concat(Matrix4::rotationZ(radians));
  add(op::Rotate{radians});
}

void RecordingCanvas::skew(double sx, double sy) {
  Matrix4 m;
  m.setEntry(0, 1, sx);
  m.setEntry(1, 0, sy);
  _state.concat(m);
  add(op::Skew{sx, sy});
}

void RecordingCanvas::transform(const Matrix4& matrix4) {
  _state.concat(matrix4);
  add(op::Transform{matrix4});
}

void RecordingCanvas::clipRect(const Rect& rect, ClipOp clipOp, bool doAntiAlias) {
  if (clipOp == ClipOp::intersect) _state.clipLocal(rect);
  add(op::ClipRect{rect, clipOp, doAntiAlias});
}

void RecordingCanvas::clipRRect(const RRect& rrect, bool doAntiAlias) {
  _state.clipLocal(rrect.outerRect());
  add(op::ClipRRect{rrect, doAntiAlias});
}

void RecordingCanvas::clipPath(const Path& path, bool doAntiAlias) {
  _state.clipLocal(path.isEmpty() ? Rect::zero() : path.getBounds());
  add(op::ClipPath{path, doAntiAlias});
}

void RecordingCanvas::drawColor(Color color, BlendMode blendMode) {
  growAll();
  add(op::DrawColor{color, blendMode});
}

void RecordingCanvas::drawPaint(const Paint& paint) {
  growAll();
  add(op::DrawPaint{paint});
}

void RecordingCanvas::drawLine(Offset p1, Offset p2, const Paint& paint) {
  Paint stroke = paint;
  stroke.style = PaintingStyle::stroke;
  grow(Rect::fromPoints(p1, p2), &stroke);
  add(op::DrawLine{p1, p2, paint});
}

void RecordingCanvas::drawRect(const Rect& rect, const Paint& paint) {
  grow(rect, &paint);
  add(op::DrawRect{rect, paint});
}

void RecordingCanvas::drawRRect(const RRect& rrect, const Paint& paint) {
  grow(rrect.outerRect(), &paint);
  add(op::DrawRRect{rrect, paint});
}

void RecordingCanvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  grow(outer.outerRect(), &paint);
  add(op::DrawDRRect{outer, inner, paint});
}

void RecordingCanvas::drawOval(const Rect& rect, const Paint& paint) {
  grow(rect, &paint);
  add(op::DrawOval{rect, paint});
}

void RecordingCanvas::drawCircle(Offset center, double radius, const Paint& paint) {
  grow(Rect::fromCircle(center, radius), &paint);
  add(op::DrawCircle{center, radius, paint});
}

void RecordingCanvas::drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
                              const Paint& paint) {
  grow(rect, &paint);
  add(op::DrawArc{rect, startAngle, sweepAngle, useCenter, paint});
}

void RecordingCanvas::drawPath(const Path& path, const Paint& paint) {
  if (!path.isEmpty()) grow(path.getBounds(), &paint);
  add(op::DrawPath{path, paint});
}

void RecordingCanvas::drawPoints(PointMode pointMode, const std::vector<Offset>& points, const Paint& paint) {
  if (!points.empty()) {
    Rect r = Rect::fromPoints(points[0], points[0]);
    for (const Offset& p : points) r = r.expandToInclude(Rect::fromPoints(p, p));
    Paint stroke = paint;
    stroke.style = PaintingStyle::stroke;
    grow(r, &stroke);
  }
  add(op::DrawPoints{pointMode, points, paint});
}

void RecordingCanvas::drawImage(const Image& image, Offset offset, const Paint& paint) {
  grow(Rect::fromLTWH(offset.dx, offset.dy, image.width(), image.height()), nullptr);
  add(op::DrawImage{image, offset, paint});
}

void RecordingCanvas::drawImageRect(const Image& image, const Rect& src, const Rect& dst, const Paint& paint) {
  grow(dst, nullptr);
  add(op::DrawImageRect{image, src, dst, paint});
}

void RecordingCanvas::drawImageNine(const Image& image, const Rect& center, const Rect& dst, const Paint& paint) {
  grow(dst, nullptr);
  add(op::DrawImageNine{image, center, dst, paint});
}

void RecordingCanvas::drawPicture(const Picture& picture) {
  if (picture.isNull()) return;
  if (!picture.cullRect().isEmpty()) grow(picture.cullRect(), nullptr);
  add(op::DrawPicture{picture.data()});
}

void RecordingCanvas::drawParagraph(const Paragraph& paragraph, Offset offset) {
  RecordedParagraph recorded = RecordedParagraph::capture(paragraph);
  if (!recorded.inkBounds().isEmpty()) grow(recorded.inkBounds().shift(offset), nullptr);
  add(op::DrawParagraph{std::move(recorded), offset, &paragraph});
}

void RecordingCanvas::drawRecordedParagraph(const RecordedParagraph& paragraph, Offset offset) {
  if (!paragraph.inkBounds().isEmpty()) grow(paragraph.inkBounds().shift(offset), nullptr);
  add(op::DrawParagraph{paragraph, offset, nullptr});
}

void RecordingCanvas::drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) {
  if (!path.isEmpty()) {
    Paint blur;
    blur.maskFilter = MaskFilter::blur(BlurStyle::normal, std::max(0.0, elevation));
    grow(path.getBounds().expandToInclude(path.getBounds().shift(Offset(0, elevation))), &blur);
  }
  add(op::DrawShadow{path, color, elevation, transparentOccluder});
}

}  // namespace ui
