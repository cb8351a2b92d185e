#include "platform/ui/svg/svg_records.h"

#include <cmath>
#include <tuple>

namespace ui::svg {

namespace {

class RecordSink final : public RenderSink {
 public:
  explicit RecordSink(SvgRecordListener& listener) : _l(listener) { _frames.push_back({Matrix4(), 0}); }

  void save() override { _frames.push_back({ctm(), 0}); }
  void restore() override {
    if (_frames.size() <= 1) return;
    for (int i = 0; i < _frames.back().opened; ++i) _l.onRestore();
    _frames.pop_back();
  }
  void transform(const Matrix4& m) override { _frames.back().matrix = ctm() * m; }
  void clipViewport(const Rect& rect, bool root) override {
    // The listener's drawing is bounded by the size it was given; only inner viewports clip.
    if (root) return;
    Path p;
    p.addRect(rect);
    clipPath(p);
  }
  void clipPath(const Path& path) override {
    _l.onClipPath(definePath(path));
    _frames.back().opened++;
  }
  void saveLayer(double opacity) override {
    Paint p;
    p.color = Color(0xFF000000).withOpacity(opacity);
    int id = definePaint(p, std::nullopt);
    _frames.push_back({ctm(), 1});
    _l.onSaveLayer(id);
  }
  void drawPath(const Path& path, const Paint& paint) override {
    int paintId = definePaint(paint, defineShader(paint));
    _l.onDrawPath(definePath(path), paintId, std::nullopt);
  }
  void drawPatternPath(const Path& path, const Paint& paint, const Rect& tile) override {
    int patternId = _nextPattern++;
    _l.onPatternStart(patternId, tile, ctm().isIdentity() ? std::nullopt : std::optional<Matrix4>(ctm()));
    int paintId = definePaint(paint, std::nullopt);
    _l.onDrawPath(definePath(path), paintId, patternId);
  }
  void drawText(const std::string& text, const std::string& family, double size, const std::optional<Paint>& fill,
                const std::optional<Paint>& stroke) override {
    int id = _nextText++;
    _l.onTextConfig(id, text, family, size);
    int fillId = fill ? definePaint(*fill, std::nullopt) : -1;
    int strokeId = stroke ? definePaint(*stroke, std::nullopt) : -1;
    _l.onDrawText(id, fillId, strokeId);
  }
  void mask() override { _l.onMask(); }

 private:
  struct Frame {
    Matrix4 matrix;
    int opened;  // layers and clips to close when the frame ends
  };
  const Matrix4& ctm() const { return _frames.back().matrix; }
  double scale() const { return std::sqrt(std::abs(ctm().determinant2D())); }

  int definePath(const Path& path) {
    int id = _nextPath++;
    Path p = ctm().isIdentity() ? path : path.transform(ctm());
    _l.onPathStart(id, path.fillType() == PathFillType::evenOdd ? 1 : 0);
    p.forEachCubicSegment([&](PathVerb v, const Offset* pts) {
      switch (v) {
        case PathVerb::move: _l.onPathMoveTo(pts[0].dx, pts[0].dy); break;
        case PathVerb::line: _l.onPathLineTo(pts[0].dx, pts[0].dy); break;
        case PathVerb::cubic:
          _l.onPathCubicTo(pts[0].dx, pts[0].dy, pts[1].dx, pts[1].dy, pts[2].dx, pts[2].dy);
          break;
        case PathVerb::close: _l.onPathClose(); break;
        default: break;
      }
    });
    _l.onPathFinished();
    return id;
  }

  std::optional<int> defineShader(const Paint& paint) {
    auto* g = dynamic_cast<const Gradient*>(paint.shader.get());
    if (!g) return std::nullopt;
    int id = _nextShader++;
    std::vector<uint32_t> colors;
    for (Color c : g->colors()) colors.push_back(c.value());
    Matrix4 m = ctm();
    if (g->matrix4()) m = m * *g->matrix4();
    std::optional<Matrix4> t = m.isIdentity() ? std::nullopt : std::optional<Matrix4>(m);
    int tile = int(g->tileMode());
    if (g->type() == Gradient::Type::radial) {
      _l.onRadialGradient(id, g->center(), g->radius(), g->focal(), colors, g->colorStops(), tile, t);
    } else {
      _l.onLinearGradient(id, g->from(), g->to(), colors, g->colorStops(), tile, t);
    }
    return id;
  }

  int definePaint(const Paint& paint, std::optional<int> shader) {
    bool stroke = paint.style == PaintingStyle::stroke;
    Key key{paint.color.value(), shader, stroke, stroke ? int(paint.strokeCap) : -1,
            stroke ? int(paint.strokeJoin) : -1, stroke ? paint.strokeMiterLimit : 0,
            stroke ? paint.strokeWidth * scale() : 0};
    for (size_t i = 0; i < _paints.size(); ++i) {
      if (_paints[i] == key) return int(i);
    }
    int id = int(_paints.size());
    _paints.push_back(key);
    if (stroke) {
      _l.onPaint(id, paint.color.value(), 0, shader, 1, int(paint.strokeCap), int(paint.strokeJoin),
                 paint.strokeMiterLimit, paint.strokeWidth * scale());
    } else {
      _l.onPaint(id, paint.color.value(), 0, shader, 0, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }
    return id;
  }

  using Key = std::tuple<uint32_t, std::optional<int>, bool, int, int, double, double>;
  SvgRecordListener& _l;
  std::vector<Frame> _frames;
  std::vector<Key> _paints;
  int _nextPath = 0, _nextShader = 0, _nextPattern = 0, _nextText = 0;
};

}  // namespace

void replayRecords(const pugi::xml_document& doc, SvgRecordListener& listener, WarningList& warnings) {
  auto size = documentSize(doc);
  if (!size) {
    warnings.add("the document has no size, so nothing is drawn");
    return;
  }
  listener.onSize(size->width, size->height);
  RecordSink sink(listener);
  renderDocument(doc, sink, warnings);
}

}  // namespace ui::svg
