#include "platform/ui/painting/cairo_canvas.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <list>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>
#include <unordered_map>

#include "platform/ui/painting/blend.h"
#include "platform/ui/painting/box_shadow.h"
#include "platform/ui/painting/gaussian_blur.h"
#include "platform/ui/painting/painting_report.h"
#include "platform/ui/painting/picture.h"
#include "platform/ui/painting/text/paragraph.h"

namespace ui {

namespace {

constexpr double kPi = std::numbers::pi;
// Blurs wider than this many device pixels look the same as this one and would only cost memory.
constexpr double kMaxDeviceSigma = 200.0;

cairo_operator_t toOperator(BlendMode m) {
  switch (m) {
    case BlendMode::clear: return CAIRO_OPERATOR_CLEAR;
    case BlendMode::src: return CAIRO_OPERATOR_SOURCE;
    case BlendMode::dst: return CAIRO_OPERATOR_DEST;
    case BlendMode::srcOver: return CAIRO_OPERATOR_OVER;
    case BlendMode::dstOver: return CAIRO_OPERATOR_DEST_OVER;
    case BlendMode::srcIn: return CAIRO_OPERATOR_IN;
    case BlendMode::dstIn: return CAIRO_OPERATOR_DEST_IN;
    case BlendMode::srcOut: return CAIRO_OPERATOR_OUT;
    case BlendMode::dstOut: return CAIRO_OPERATOR_DEST_OUT;
    case BlendMode::srcATop: return CAIRO_OPERATOR_ATOP;
    case BlendMode::dstATop: return CAIRO_OPERATOR_DEST_ATOP;
    case BlendMode::xor_: return CAIRO_OPERATOR_XOR;
    case BlendMode::plus: return CAIRO_OPERATOR_ADD;
    // Cairo has no per-channel product including alpha; multiply differs only where either side is translucent.
    case BlendMode::modulate: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::screen: return CAIRO_OPERATOR_SCREEN;
    case BlendMode::overlay: return CAIRO_OPERATOR_OVERLAY;
    case BlendMode::darken: return CAIRO_OPERATOR_DARKEN;
    case BlendMode::lighten: return CAIRO_OPERATOR_LIGHTEN;
    case BlendMode::colorDodge: return CAIRO_OPERATOR_COLOR_DODGE;
    case BlendMode::colorBurn: return CAIRO_OPERATOR_COLOR_BURN;
    case BlendMode::hardLight: return CAIRO_OPERATOR_HARD_LIGHT;
    case BlendMode::softLight: return CAIRO_OPERATOR_SOFT_LIGHT;
    case BlendMode::difference: return CAIRO_OPERATOR_DIFFERENCE;
    case BlendMode::exclusion: return CAIRO_OPERATOR_EXCLUSION;
    case BlendMode::multiply: return CAIRO_OPERATOR_MULTIPLY;
    case BlendMode::hue: return CAIRO_OPERATOR_HSL_HUE;
    case BlendMode::saturation: return CAIRO_OPERATOR_HSL_SATURATION;
    case BlendMode::color: return CAIRO_OPERATOR_HSL_COLOR;
    case BlendMode::luminosity: return CAIRO_OPERATOR_HSL_LUMINOSITY;
  }
  return CAIRO_OPERATOR_OVER;
}

// Operators that also change the destination outside the drawn shape in cairo (not in the toolkit).
bool isUnbounded(cairo_operator_t op) {
  return op == CAIRO_OPERATOR_IN || op == CAIRO_OPERATOR_OUT || op == CAIRO_OPERATOR_DEST_IN ||
         op == CAIRO_OPERATOR_DEST_ATOP;
}

cairo_matrix_t toCairo(const Matrix4& m) {
  // Perspective entries are dropped: cairo is affine, and the app uses 3D matrices only for flat transforms.
  cairo_matrix_t c;
  cairo_matrix_init(&c, m[0], m[1], m[4], m[5], m[12], m[13]);
  return c;
}

void setRgba(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0, c.alpha() / 255.0);
}

void addStop(cairo_pattern_t* p, double offset, Color c) {
  cairo_pattern_add_color_stop_rgba(p, offset, c.red() / 255.0, c.green() / 255.0, c.blue() / 255.0,
                                    c.alpha() / 255.0);
}

cairo_extend_t toExtend(TileMode t) {
  switch (t) {
    case TileMode::clamp: return CAIRO_EXTEND_PAD;
    case TileMode::repeated: return CAIRO_EXTEND_REPEAT;
    case TileMode::mirror: return CAIRO_EXTEND_REFLECT;
    case TileMode::decal: return CAIRO_EXTEND_NONE;
  }
  return CAIRO_EXTEND_PAD;
}

cairo_filter_t toFilter(FilterQuality q) {
  switch (q) {
    case FilterQuality::none: return CAIRO_FILTER_NEAREST;
    case FilterQuality::low: return CAIRO_FILTER_BILINEAR;
    case FilterQuality::medium: return CAIRO_FILTER_GOOD;
    case FilterQuality::high: return CAIRO_FILTER_BEST;
  }
  return CAIRO_FILTER_GOOD;
}

void appendPath(cairo_t* cr, const Path& path) {
  path.forEachCubicSegment([cr](PathVerb v, const Offset* p) {
    switch (v) {
      case PathVerb::move: cairo_move_to(cr, p[0].dx, p[0].dy); break;
      case PathVerb::line: cairo_line_to(cr, p[0].dx, p[0].dy); break;
      case PathVerb::cubic: cairo_curve_to(cr, p[0].dx, p[0].dy, p[1].dx, p[1].dy, p[2].dx, p[2].dy); break;
      case PathVerb::close: cairo_close_path(cr); break;
      default: break;
    }
  });
}

void appendRRect(cairo_t* cr, const RRect& rr) {
  RRect r = rr.scaleRadii();
  if (r.isRect()) {
    cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
    return;
  }
  Path p;
  p.addRRect(r);
  appendPath(cr, p);
}

// Four cubics, never cairo_arc: cairo sizes its arc segments from the transform's scale, which under an
// extreme (yet invertible) scale means an effectively endless loop.
void appendEllipse(cairo_t* cr, Offset c, double rx, double ry) {
  constexpr double k = 0.5522847498307936;  // 4/3 (sqrt 2 - 1): the quarter-circle handle length
  cairo_move_to(cr, c.dx + rx, c.dy);
  cairo_curve_to(cr, c.dx + rx, c.dy + k * ry, c.dx + k * rx, c.dy + ry, c.dx, c.dy + ry);
  cairo_curve_to(cr, c.dx - k * rx, c.dy + ry, c.dx - rx, c.dy + k * ry, c.dx - rx, c.dy);
  cairo_curve_to(cr, c.dx - rx, c.dy - k * ry, c.dx - k * rx, c.dy - ry, c.dx, c.dy - ry);
  cairo_curve_to(cr, c.dx + k * rx, c.dy - ry, c.dx + rx, c.dy - k * ry, c.dx + rx, c.dy);
  cairo_close_path(cr);
}

void appendOval(cairo_t* cr, const Rect& r) {
  if (r.isEmpty()) return;
  appendEllipse(cr, r.center(), r.width() / 2, r.height() / 2);
}

Color filteredColor(Color c, const Paint& paint) {
  if (paint.colorFilter) c = paint.colorFilter->apply(c);
  if (paint.invertColors) c = Color::fromARGB(c.alpha(), 255 - c.red(), 255 - c.green(), 255 - c.blue());
  return c;
}

// A copy of an image with the paint's colour filter applied (images cannot fold a filter into a colour).
Image filteredImage(const Image& image, const Paint& paint) {
  if (!paint.colorFilter && !paint.invertColors) return image;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, image.width(), image.height());
  cairo_t* cr = cairo_create(s);
  cairo_set_source_surface(cr, image.surface(), 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_flush(s);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  int stride = cairo_image_surface_get_stride(s) / 4;
  if (paint.colorFilter) paint.colorFilter->applyToPremultiplied(px, image.width(), image.height(), stride);
  if (paint.invertColors) {
    ColorFilter::matrix({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0})
        .applyToPremultiplied(px, image.width(), image.height(), stride);
  }
  cairo_surface_mark_dirty(s);
  return Image::adoptSurface(s);
}

void setPatternMatrix(cairo_pattern_t* p, const std::optional<Matrix4>& m) {
  if (!m) return;
  auto inv = m->tryInvert();
  if (!inv) return;
  cairo_matrix_t c = toCairo(*inv);
  cairo_pattern_set_matrix(p, &c);
}

// The farthest distance from `center` to the clip, so a sweep gradient's mesh covers everything drawn.
double sweepRadius(cairo_t* cr, Offset center, const std::optional<Matrix4>& m) {
  double x0, y0, x1, y1;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  Rect r = Rect::fromLTRB(x0, y0, x1, y1);
  if (m) {
    if (auto inv = m->tryInvert()) r = inv->transformRect(r);
  }
  double d = 0;
  for (Offset c : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight()}) d = std::max(d, (c - center).distance());
  return std::min(d + 1, 1e6);
}

cairo_pattern_t* gradientPattern(cairo_t* cr, const Gradient& g, const Paint& paint) {
  double alpha = paint.color.opacity();
  auto stopColor = [&](Color c) {
    c = filteredColor(c, paint);
    return c.withAlpha(int(std::lround(c.alpha() * alpha)));
  };
  cairo_pattern_t* p = nullptr;
  switch (g.type()) {
    case Gradient::Type::linear:
      p = cairo_pattern_create_linear(g.from().dx, g.from().dy, g.to().dx, g.to().dy);
      break;
    case Gradient::Type::radial: {
      Offset f = g.focal().value_or(g.center());
      p = cairo_pattern_create_radial(f.dx, f.dy, g.focal() ? g.focalRadius() : 0, g.center().dx, g.center().dy,
                                      g.radius());
      break;
    }
    case Gradient::Type::sweep: {
      // Cairo has no conic gradient: a mesh of thin wedges, each shading from its start colour to its end colour.
      p = cairo_pattern_create_mesh();
      double r = sweepRadius(cr, g.center(), g.matrix4());
      constexpr int kSlices = 180;
      double span = g.endAngle() - g.startAngle();
      Offset c = g.center();
      for (int i = 0; i < kSlices; ++i) {
        double a0 = g.startAngle() + 2 * kPi * i / kSlices, a1 = g.startAngle() + 2 * kPi * (i + 1) / kSlices;
        Color c0 = stopColor(g.colorAt((a0 - g.startAngle()) / span));
        Color c1 = stopColor(g.colorAt((a1 - g.startAngle()) / span));
        // Chord endpoints pushed out so the straight outer edge still covers the circle of radius r.
        double rr = r / std::cos(kPi / kSlices);
        cairo_mesh_pattern_begin_patch(p);
        cairo_mesh_pattern_move_to(p, c.dx, c.dy);
        cairo_mesh_pattern_line_to(p, c.dx + rr * std::cos(a0), c.dy + rr * std::sin(a0));
        cairo_mesh_pattern_line_to(p, c.dx + rr * std::cos(a1), c.dy + rr * std::sin(a1));
        cairo_mesh_pattern_line_to(p, c.dx, c.dy);
        auto set = [p](int corner, Color col) {
          cairo_mesh_pattern_set_corner_color_rgba(p, corner, col.red() / 255.0, col.green() / 255.0,
                                                   col.blue() / 255.0, col.alpha() / 255.0);
        };
        set(0, c0);
        set(1, c0);
        set(2, c1);
        set(3, c1);
        cairo_mesh_pattern_end_patch(p);
      }
      setPatternMatrix(p, g.matrix4());
      return p;
    }
  }
  // Cairo measures repeat and decal over the stops' own range; the toolkit over 0..1 with the end colours
  // held flat up to the first and from the last stop. Pinning stops at 0 and 1 makes them agree.
  const auto& stops = g.colorStops();
  if (stops.front() > 0) addStop(p, 0, stopColor(g.colors().front()));
  for (size_t i = 0; i < g.colors().size(); ++i) addStop(p, stops[i], stopColor(g.colors()[i]));
  if (stops.back() < 1) addStop(p, 1, stopColor(g.colors().back()));
  cairo_pattern_set_extend(p, toExtend(g.tileMode()));
  setPatternMatrix(p, g.matrix4());
  return p;
}

// Sets the paint's colour or shader as the source of cr (locking the pattern to cr's current user space).
void setPaintSource(cairo_t* cr, const Paint& paint) {
  if (auto* g = dynamic_cast<const Gradient*>(paint.shader.get())) {
    cairo_pattern_t* p = gradientPattern(cr, *g, paint);
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    return;
  }
  if (auto* is = dynamic_cast<const ImageShader*>(paint.shader.get())) {
    if (is->image().isNull()) {
      cairo_set_source_rgba(cr, 0, 0, 0, 0);
      return;
    }
    Image img = filteredImage(is->image(), paint);
    cairo_pattern_t* p = cairo_pattern_create_for_surface(img.surface());
    cairo_pattern_set_extend(p, toExtend(is->tileModeX()));
    cairo_pattern_set_filter(p, toFilter(is->filterQuality()));
    setPatternMatrix(p, is->matrix4());
    cairo_set_source(cr, p);
    cairo_pattern_destroy(p);
    return;
  }
  setRgba(cr, filteredColor(paint.color, paint));
}

bool hasImageShader(const Paint& paint) { return dynamic_cast<const ImageShader*>(paint.shader.get()) != nullptr; }

void applyStroke(cairo_t* cr, const Paint& paint) {
  double w = paint.strokeWidth;
  if (w == 0) {
    // Hairline: one device pixel whatever the transform.
    double ux = 1, uy = 0;
    cairo_device_to_user_distance(cr, &ux, &uy);
    w = std::hypot(ux, uy);
  }
  cairo_set_line_width(cr, w);
  static const cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
  static const cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
  cairo_set_line_cap(cr, caps[int(paint.strokeCap)]);
  cairo_set_line_join(cr, joins[int(paint.strokeJoin)]);
  cairo_set_miter_limit(cr, std::max(1.0, paint.strokeMiterLimit));
}

// Blurred coverage masks, shared by all canvases: a screen of cards draws the same shadow many times.
class MaskCache {
 public:
  static MaskCache& instance() {
    static MaskCache cache;
    return cache;
  }
  std::shared_ptr<cairo_surface_t> find(const std::string& key) {
    std::lock_guard lock(_mutex);
    auto it = _map.find(key);
    if (it == _map.end()) return nullptr;
    ++_hits;
    _lru.splice(_lru.begin(), _lru, it->second.pos);
    return it->second.surface;
  }
  void put(const std::string& key, std::shared_ptr<cairo_surface_t> surface, size_t bytes) {
    std::lock_guard lock(_mutex);
    ++_builds;
    if (bytes > kCapacity / 8 || _map.count(key)) return;
    _lru.push_front(key);
    _map[key] = {std::move(surface), bytes, _lru.begin()};
    _bytes += bytes;
    while (_bytes > kCapacity && !_lru.empty()) {
      auto it = _map.find(_lru.back());
      _bytes -= it->second.bytes;
      _map.erase(it);
      _lru.pop_back();
    }
  }
  // Counts a mask built without being kept (too big to cache).
  void countUncached() {
    std::lock_guard lock(_mutex);
    ++_builds;
  }
  CairoCanvas::BlurMaskStats stats() {
    std::lock_guard lock(_mutex);
    return {_builds, _hits, _bytes, _map.size()};
  }
  void clear() {
    std::lock_guard lock(_mutex);
    _map.clear();
    _lru.clear();
    _bytes = 0;
    _builds = _hits = 0;
  }
  std::atomic<bool> byShape{true};

 private:
  static constexpr size_t kCapacity = 48u << 20;
  struct Entry {
    std::shared_ptr<cairo_surface_t> surface;
    size_t bytes;
    std::list<std::string>::iterator pos;
  };
  std::mutex _mutex;
  std::list<std::string> _lru;
  std::unordered_map<std::string, Entry> _map;
  size_t _bytes = 0;
  int64_t _builds = 0, _hits = 0;
};

void appendKey(std::string& key, double v) {
  int32_t q = int32_t(std::clamp(std::lround(v * 256.0), long(INT32_MIN), long(INT32_MAX)));
  key.append(reinterpret_cast<const char*>(&q), sizeof q);
}

std::shared_ptr<cairo_surface_t> ownSurface(cairo_surface_t* s) {
  return std::shared_ptr<cairo_surface_t>(s, cairo_surface_destroy);
}

// Runs fn over the pixels of any surface (image surfaces directly, others through a mapped image).
template <typename Fn>
void withPixels(cairo_surface_t* s, Fn&& fn) {
  cairo_surface_flush(s);
  if (cairo_surface_get_type(s) == CAIRO_SURFACE_TYPE_IMAGE) {
    fn(cairo_image_surface_get_data(s), cairo_image_surface_get_width(s), cairo_image_surface_get_height(s),
       cairo_image_surface_get_stride(s), cairo_image_surface_get_format(s));
    cairo_surface_mark_dirty(s);
    return;
  }
  cairo_surface_t* img = cairo_surface_map_to_image(s, nullptr);
  fn(cairo_image_surface_get_data(img), cairo_image_surface_get_width(img), cairo_image_surface_get_height(img),
     cairo_image_surface_get_stride(img), cairo_image_surface_get_format(img));
  cairo_surface_mark_dirty(img);
  cairo_surface_unmap_image(s, img);
}

void runImageFilter(const ImageFilter& filter, uint8_t* data, int w, int h, int stride, double scaleX,
                    double scaleY) {
  for (const auto& st : filter.stages()) {
    if (st.kind == ImageFilter::Stage::Kind::blur) {
      gaussianBlur(data, w, h, stride, 4, std::min(kMaxDeviceSigma, st.sigmaX * scaleX),
                   std::min(kMaxDeviceSigma, st.sigmaY * scaleY),
                   st.tileMode == TileMode::decal ? BlurEdge::transparent : BlurEdge::clamp);
    } else if (st.colorFilter) {
      st.colorFilter->applyToPremultiplied(reinterpret_cast<uint32_t*>(data), w, h, stride / 4);
    }
  }
}

int imageFilterExtent(const ImageFilter& filter, double scaleX, double scaleY) {
  int e = 0;
  for (const auto& st : filter.stages()) {
    if (st.kind == ImageFilter::Stage::Kind::blur) {
      e += blurExtent(std::min(kMaxDeviceSigma, std::max(st.sigmaX * scaleX, st.sigmaY * scaleY)));
    }
  }
  return e;
}

// Blurs an A8 coverage mask in place with the mask filter's style.
void blurMask(cairo_surface_t* mask, double sx, double sy, BlurStyle style) {
  withPixels(mask, [&](uint8_t* data, int mw, int mh, int stride, cairo_format_t) {
    std::vector<uint8_t> original;
    if (style != BlurStyle::normal) original.assign(data, data + size_t(stride) * mh);
    gaussianBlur(data, mw, mh, stride, 1, sx, sy);
    if (style == BlurStyle::normal) return;
    for (size_t i = 0; i < original.size(); ++i) {
      int b = data[i], o = original[i];
      switch (style) {
        case BlurStyle::solid: data[i] = uint8_t(o + b * (255 - o) / 255); break;
        case BlurStyle::outer: data[i] = uint8_t(b * (255 - o) / 255); break;
        case BlurStyle::inner: data[i] = uint8_t(b * o / 255); break;
        default: break;
      }
    }
  });
}

// A sub-pixel phase snapped to a quarter of a device pixel: at most an eighth of a pixel off, which no blur
// shows, and scrolled content then meets only sixteen phases, so it reuses its masks.
double snapPhase(double v) { return std::round(v * 4) / 4; }

// A plain blurred rounded rectangle under a scale-and-translate transform (a box shadow), drawn as a nine-slice
// of one small cached mask. False when it does not apply; the caller then draws it the general way.
bool drawNineSliceShadow(cairo_t* cr, const RRect& rrect, const Paint& paint) {
  if (!paint.maskFilter || paint.maskFilter->style != BlurStyle::normal || paint.style != PaintingStyle::fill ||
      !std::isfinite(paint.maskFilter->sigma) || paint.maskFilter->sigma <= 0 || paint.imageFilter ||
      hasImageShader(paint) || !MaskCache::instance().byShape)
    return false;
  cairo_matrix_t d;
  cairo_get_matrix(cr, &d);
  if (d.xy != 0 || d.yx != 0 || !(d.xx > 0) || !(d.yy > 0)) return false;
  double sx = std::min(kMaxDeviceSigma, paint.maskFilter->sigma * d.xx);
  double sy = std::min(kMaxDeviceSigma, paint.maskFilter->sigma * d.yy);
  int reach = blurExtent(std::max(sx, sy));
  RRect dev = rrect.scaleRadii();
  dev.left = snapPhase(dev.left * d.xx + d.x0), dev.right = snapPhase(dev.right * d.xx + d.x0);
  dev.top = snapPhase(dev.top * d.yy + d.y0), dev.bottom = snapPhase(dev.bottom * d.yy + d.y0);
  for (double* rx : {&dev.tlRadiusX, &dev.trRadiusX, &dev.brRadiusX, &dev.blRadiusX}) *rx *= d.xx;
  for (double* ry : {&dev.tlRadiusY, &dev.trRadiusY, &dev.brRadiusY, &dev.blRadiusY}) *ry *= d.yy;
  constexpr double kFar = 1 << 24;
  if (!(std::abs(dev.left) < kFar && std::abs(dev.right) < kFar && std::abs(dev.top) < kFar &&
        std::abs(dev.bottom) < kFar))
    return false;
  auto plan = ShadowNineSlice::plan(dev, reach);
  if (!plan || int64_t(plan->maskWidth) * plan->maskHeight > 1024 * 1024) return false;

  // The mask depends on the corners and the edges' phases only (the shape is placed in it by the plan).
  const RRect& m = plan->maskShape;
  std::string key = "N";
  key.push_back(paint.isAntiAlias ? 'a' : 'x');
  for (double v : {sx, sy, m.left, m.top, m.right, m.bottom, m.tlRadiusX, m.tlRadiusY, m.trRadiusX, m.trRadiusY,
                   m.brRadiusX, m.brRadiusY, m.blRadiusX, m.blRadiusY})
    appendKey(key, v);
  std::shared_ptr<cairo_surface_t> mask = MaskCache::instance().find(key);
  if (!mask) {
    mask = ownSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, plan->maskWidth, plan->maskHeight));
    cairo_t* mc = cairo_create(mask.get());
    cairo_set_antialias(mc, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
    appendRRect(mc, m);
    cairo_set_source_rgba(mc, 0, 0, 0, 1);
    cairo_fill(mc);
    cairo_destroy(mc);
    blurMask(mask.get(), sx, sy, BlurStyle::normal);
    MaskCache::instance().put(key, mask, size_t(cairo_image_surface_get_stride(mask.get())) * plan->maskHeight);
  }

  setPaintSource(cr, paint);
  cairo_set_operator(cr, toOperator(paint.blendMode));
  cairo_save(cr);
  cairo_identity_matrix(cr);
  constexpr int kTile = ShadowNineSlice::kTile;
  cairo_surface_flush(mask.get());
  for (const auto& piece : plan->pieces) {
    if (piece.dstX1 <= piece.dstX0 || piece.dstY1 <= piece.dstY0) continue;
    bool tileX = piece.srcW == kTile, tileY = piece.srcH == kTile;
    if (tileX && tileY) {
      // The middle is one coverage value: a plain fill.
      uint8_t v = cairo_image_surface_get_data(mask.get())[size_t(piece.srcY) * cairo_image_surface_get_stride(mask.get()) + size_t(piece.srcX)];
      if (v == 0) continue;
      cairo_save(cr);
      cairo_new_path(cr);
      cairo_rectangle(cr, piece.dstX0, piece.dstY0, piece.dstX1 - piece.dstX0, piece.dstY1 - piece.dstY0);
      cairo_clip(cr);
      cairo_paint_with_alpha(cr, v / 255.0);
      cairo_restore(cr);
      continue;
    }
    // Whole copies of the piece (tiles along an edge), each an unscaled mask: the compositor's fast path.
    for (int y = piece.dstY0; y < piece.dstY1; y += tileY ? kTile : piece.dstY1 - piece.dstY0) {
      for (int x = piece.dstX0; x < piece.dstX1; x += tileX ? kTile : piece.dstX1 - piece.dstX0) {
        int w = std::min(piece.srcW, piece.dstX1 - x), h = std::min(piece.srcH, piece.dstY1 - y);
        cairo_save(cr);
        cairo_new_path(cr);
        cairo_rectangle(cr, x, y, w, h);
        cairo_clip(cr);
        cairo_mask_surface(cr, mask.get(), x - piece.srcX, y - piece.srcY);
        cairo_restore(cr);
      }
    }
  }
  cairo_restore(cr);
  return true;
}

}  // namespace

CairoCanvas::BlurMaskStats CairoCanvas::blurMaskStats() { return MaskCache::instance().stats(); }
void CairoCanvas::clearBlurMasks() { MaskCache::instance().clear(); }
void CairoCanvas::setBlurMasksByShape(bool on) { MaskCache::instance().byShape = on; }

// ---- RecordedParagraph ----

RecordedParagraph RecordedParagraph::capture(const Paragraph& paragraph) {
  RecordedParagraph r;
  cairo_surface_t* rec = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
  cairo_t* cr = cairo_create(rec);
  paragraph.paint(cr, Offset());
  cairo_destroy(cr);
  double x, y, w, h;
  cairo_recording_surface_ink_extents(rec, &x, &y, &w, &h);
  r._inkBounds = w > 0 && h > 0 ? Rect::fromLTWH(x, y, w, h) : Rect::zero();
  r._recording = ownSurface(rec);
  return r;
}

void RecordedParagraph::paint(cairo_t* cr, Offset offset) const {
  if (!_recording || _inkBounds.isEmpty()) return;
  cairo_save(cr);
  cairo_set_source_surface(cr, _recording.get(), offset.dx, offset.dy);
  Rect r = _inkBounds.shift(offset).inflate(1);
  cairo_new_path(cr);
  cairo_rectangle(cr, r.left, r.top, r.width(), r.height());
  cairo_fill(cr);
  cairo_restore(cr);
}

// ---- construction ----

CairoCanvas::CairoCanvas(Size logicalSize, double devicePixelRatio)
    : _logicalSize(logicalSize), _ratio(devicePixelRatio),
      _state(Rect::fromLTWH(0, 0, logicalSize.width, logicalSize.height)) {
  if (!(devicePixelRatio > 0) || !std::isfinite(devicePixelRatio) || !(logicalSize.width >= 0) ||
      !(logicalSize.height >= 0) || !logicalSize.isFinite()) {
    throw std::invalid_argument("CairoCanvas needs a finite size and a positive pixel ratio");
  }
  int w = std::max(1, int(std::ceil(logicalSize.width * devicePixelRatio - 1e-9)));
  int h = std::max(1, int(std::ceil(logicalSize.height * devicePixelRatio - 1e-9)));
  if (w > 32767 || h > 32767) throw std::invalid_argument("CairoCanvas surface too large");
  _surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  _cr = cairo_create(_surface);
  _ownsContext = true;
  cairo_matrix_init_scale(&_root, devicePixelRatio, devicePixelRatio);
  applyMatrix();
}

CairoCanvas::CairoCanvas(cairo_t* cr, Size logicalSize)
    : _cr(cr), _logicalSize(logicalSize), _state(Rect::fromLTWH(0, 0, logicalSize.width, logicalSize.height)) {
  if (!cr || cairo_status(cr) != CAIRO_STATUS_SUCCESS) throw std::invalid_argument("CairoCanvas needs a valid context");
  cairo_save(_cr);
  cairo_get_matrix(_cr, &_root);
  _ratio = std::sqrt(std::abs(_root.xx * _root.yy - _root.xy * _root.yx));
  applyMatrix();
}

CairoCanvas::~CairoCanvas() {
  // Unwind layers still open so their content is not lost and the context is balanced.
  while (_state.saveCount() > 1) restore();
  if (_ownsContext) {
    cairo_destroy(_cr);
    cairo_surface_destroy(_surface);
  } else {
    cairo_restore(_cr);
  }
}

int CairoCanvas::pixelWidth() const {
  cairo_surface_t* t = cairo_get_target(_cr);
  return cairo_surface_get_type(t) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_width(t) : 0;
}

int CairoCanvas::pixelHeight() const {
  cairo_surface_t* t = cairo_get_target(_cr);
  return cairo_surface_get_type(t) == CAIRO_SURFACE_TYPE_IMAGE ? cairo_image_surface_get_height(t) : 0;
}

Image CairoCanvas::toImage() const {
  cairo_surface_t* t = cairo_get_target(_cr);
  if (cairo_surface_get_type(t) != CAIRO_SURFACE_TYPE_IMAGE) {
    throw std::logic_error("CairoCanvas::toImage needs an image surface");
  }
  cairo_surface_flush(t);
  int w = cairo_image_surface_get_width(t), h = cairo_image_surface_get_height(t);
  cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(copy);
  cairo_set_source_surface(cr, t, 0, 0);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  return Image::adoptSurface(copy);
}

// ---- reporting and checks ----

void CairoCanvas::report(Problem problem, const char* message) {
  bool& done = _reported[int(problem)];
  if (done) return;
  done = true;
  reportPaintingIssue(message);
}

bool CairoCanvas::canDraw() {
  if (!_state.transformUsable()) {
    report(Problem::transform, "canvas: skipped drawing under a singular or non-finite transform");
    return false;
  }
  return !_state.rootClipBounds().isEmpty();
}

bool CairoCanvas::checkFinite(bool finite) {
  if (!finite) report(Problem::geometry, "canvas: skipped drawing non-finite geometry");
  return finite;
}

// ---- state ----

void CairoCanvas::applyMatrix() {
  if (!_state.transformUsable()) return;
  cairo_matrix_t user = toCairo(_state.matrix()), result;
  cairo_matrix_multiply(&result, &user, &_root);
  cairo_set_matrix(_cr, &result);
}

void CairoCanvas::concat(const Matrix4& m) {
  _state.concat(m);
  applyMatrix();
}

void CairoCanvas::save() {
  _state.push(false);
  _layers.emplace_back();
  cairo_save(_cr);
}

bool CairoCanvas::deviceClipExtents(int* x0, int* y0, int* x1, int* y1) {
  double a, b, c, d;
  cairo_save(_cr);
  cairo_identity_matrix(_cr);
  cairo_clip_extents(_cr, &a, &b, &c, &d);
  cairo_restore(_cr);
  constexpr double kFar = 1 << 24;
  a = std::clamp(a, -kFar, kFar); b = std::clamp(b, -kFar, kFar);
  c = std::clamp(c, -kFar, kFar); d = std::clamp(d, -kFar, kFar);
  *x0 = int(std::floor(a));
  *y0 = int(std::floor(b));
  *x1 = int(std::ceil(c));
  *y1 = int(std::ceil(d));
  return *x1 > *x0 && *y1 > *y0;
}

cairo_surface_t* CairoCanvas::captureBackdrop(const ImageFilter& filter, int* ox, int* oy) {
  int x0, y0, x1, y1;
  if (!deviceClipExtents(&x0, &y0, &x1, &y1)) return nullptr;
  cairo_matrix_t d;
  cairo_get_matrix(_cr, &d);
  double sx = std::hypot(d.xx, d.yx), sy = std::hypot(d.xy, d.yy);
  int pad = imageFilterExtent(filter, sx, sy);
  int w = x1 - x0 + 2 * pad, h = y1 - y0 + 2 * pad;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_surface(cr, cairo_get_group_target(_cr), -(x0 - pad), -(y0 - pad));
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  withPixels(s, [&](uint8_t* data, int pw, int ph, int stride, cairo_format_t) {
    runImageFilter(filter, data, pw, ph, stride, sx, sy);
  });
  *ox = x0 - pad;
  *oy = y0 - pad;
  return s;
}

void CairoCanvas::saveLayer(const std::optional<Rect>& bounds, const Paint& paint,
                            const std::optional<ImageFilter>& backdropFilter) {
  _state.push(true);
  _layers.push_back(Layer{paint});
  cairo_save(_cr);
  if (bounds) {
    if (_state.transformUsable() && bounds->isFinite()) {
      cairo_new_path(_cr);
      cairo_rectangle(_cr, bounds->left, bounds->top, bounds->width(), bounds->height());
      cairo_clip(_cr);
      _state.clipLocal(*bounds);
    } else {
      // Nothing inside this layer can show: keep the bookkeeping, draw nothing.
      _state.clipLocal(Rect::zero());
    }
  }
  cairo_surface_t* backdrop = nullptr;
  int bx = 0, by = 0;
  if (backdropFilter && _state.transformUsable() && !_state.rootClipBounds().isEmpty()) {
    backdrop = captureBackdrop(*backdropFilter, &bx, &by);
  }
  cairo_push_group(_cr);
  if (backdrop) {
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_set_source_surface(_cr, backdrop, bx, by);
    cairo_set_operator(_cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(_cr);
    cairo_restore(_cr);
    cairo_surface_destroy(backdrop);
  }
}

void CairoCanvas::compositeLayer(const Layer& layer) {
  cairo_pattern_t* group = cairo_pop_group(_cr);
  const Paint& paint = layer.paint;
  bool filter = paint.imageFilter || paint.colorFilter || paint.invertColors;
  if (filter) {
    cairo_surface_t* s = nullptr;
    if (cairo_pattern_get_surface(group, &s) == CAIRO_STATUS_SUCCESS && s) {
      cairo_matrix_t d;
      cairo_get_matrix(_cr, &d);
      double sx = std::hypot(d.xx, d.yx), sy = std::hypot(d.xy, d.yy);
      withPixels(s, [&](uint8_t* data, int w, int h, int stride, cairo_format_t format) {
        if (format != CAIRO_FORMAT_ARGB32) return;
        auto* px = reinterpret_cast<uint32_t*>(data);
        if (paint.colorFilter) paint.colorFilter->applyToPremultiplied(px, w, h, stride / 4);
        if (paint.invertColors) {
          ColorFilter::matrix({-1, 0, 0, 0, 255, 0, -1, 0, 0, 255, 0, 0, -1, 0, 255, 0, 0, 0, 1, 0})
              .applyToPremultiplied(px, w, h, stride / 4);
        }
        if (paint.imageFilter) runImageFilter(*paint.imageFilter, data, w, h, stride, sx, sy);
      });
    }
  }
  cairo_set_source(_cr, group);
  cairo_set_operator(_cr, toOperator(paint.blendMode));
  double alpha = paint.color.opacity();
  if (alpha >= 1.0) cairo_paint(_cr);
  else cairo_paint_with_alpha(_cr, alpha);
  cairo_pattern_destroy(group);
}

void CairoCanvas::restore() {
  bool wasLayer = false;
  if (!_state.pop(&wasLayer)) return;
  std::optional<Layer> layer = std::move(_layers.back());
  _layers.pop_back();
  if (wasLayer && layer) compositeLayer(*layer);
  cairo_restore(_cr);
  applyMatrix();
}

void CairoCanvas::translate(double dx, double dy) { concat(Matrix4::translationValues(dx, dy)); }

void CairoCanvas::scale(double sx, std::optional<double> sy) {
  concat(Matrix4::diagonal3Values(sx, sy.value_or(sx), 1));
}

void CairoCanvas::rotate(double radians) { concat(Matrix4::rotationZ(radians)); }

void CairoCanvas::skew(double sx, double sy) {
  Matrix4 m;
  m.setEntry(0, 1, sx);
  m.setEntry(1, 0, sy);
  concat(m);
}

void CairoCanvas::transform(const Matrix4& matrix4) { concat(matrix4); }

// ---- clips ----

void CairoCanvas::clipGeometry(const Geometry& geometry, bool doAntiAlias, bool evenOdd) {
  cairo_new_path(_cr);
  geometry(_cr);
  cairo_set_fill_rule(_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  cairo_set_antialias(_cr, doAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(_cr);
  cairo_set_antialias(_cr, CAIRO_ANTIALIAS_DEFAULT);
}

void CairoCanvas::clipRect(const Rect& rect, ClipOp clipOp, bool doAntiAlias) {
  if (!_state.transformUsable() || !rect.isFinite()) {
    if (!rect.isFinite()) checkFinite(false);
    _state.clipLocal(Rect::zero());
    return;
  }
  if (clipOp == ClipOp::intersect) {
    clipGeometry([&](cairo_t* cr) { cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height()); },
                 doAntiAlias, false);
    _state.clipLocal(rect);
    return;
  }
  // Difference: the current clip's extents minus the rect, by even-odd.
  double x0, y0, x1, y1;
  cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
  Rect outer = Rect::fromLTRB(x0, y0, x1, y1).expandToInclude(rect).inflate(1);
  clipGeometry(
      [&](cairo_t* cr) {
        cairo_rectangle(cr, outer.left, outer.top, outer.width(), outer.height());
        cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height());
      },
      doAntiAlias, true);
}

void CairoCanvas::clipRRect(const RRect& rrect, bool doAntiAlias) {
  if (!_state.transformUsable() || !rrect.isFinite()) {
    if (!rrect.isFinite()) checkFinite(false);
    _state.clipLocal(Rect::zero());
    return;
  }
  clipGeometry([&](cairo_t* cr) { appendRRect(cr, rrect); }, doAntiAlias, false);
  _state.clipLocal(rrect.outerRect());
}

void CairoCanvas::clipPath(const Path& path, bool doAntiAlias) {
  if (!_state.transformUsable() || !path.isFinite()) {
    if (!path.isFinite()) checkFinite(false);
    _state.clipLocal(Rect::zero());
    return;
  }
  clipGeometry([&](cairo_t* cr) { appendPath(cr, path); }, doAntiAlias,
               path.fillType() == PathFillType::evenOdd);
  _state.clipLocal(path.isEmpty() ? Rect::zero() : path.getBounds());
}

// ---- drawing ----

void CairoCanvas::setStroke(const Paint& paint) { applyStroke(_cr, paint); }

void CairoCanvas::setSource(const Paint& paint) { setPaintSource(_cr, paint); }

void CairoCanvas::drawGeometry(const Geometry& geometry, const Paint& paint, bool forceStroke, bool evenOdd) {
  if (!canDraw()) return;
  if (!std::isfinite(paint.strokeWidth) || paint.strokeWidth < 0 || !std::isfinite(paint.strokeMiterLimit)) {
    report(Problem::paint, "canvas: skipped drawing with a negative or non-finite stroke width");
    return;
  }
  bool stroke = forceStroke || paint.style == PaintingStyle::stroke;
  bool effects = (paint.maskFilter && paint.maskFilter->sigma > 0 && std::isfinite(paint.maskFilter->sigma)) ||
                 paint.imageFilter || (hasImageShader(paint) && paint.color.alpha() < 255);
  if (effects) {
    drawWithEffects(geometry, paint, stroke, evenOdd);
    return;
  }
  cairo_operator_t op = toOperator(paint.blendMode);
  cairo_new_path(_cr);
  geometry(_cr);
  setSource(paint);
  cairo_set_operator(_cr, op);
  cairo_set_antialias(_cr, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  if (stroke) {
    setStroke(paint);
    if (isUnbounded(op)) {
      // Keep the operator inside the stroke's extents (cairo would apply it to the whole clip).
      double x0, y0, x1, y1;
      cairo_stroke_extents(_cr, &x0, &y0, &x1, &y1);
      cairo_save(_cr);
      cairo_new_path(_cr);
      cairo_rectangle(_cr, x0, y0, x1 - x0, y1 - y0);
      cairo_clip(_cr);
      geometry(_cr);
      cairo_stroke(_cr);
      cairo_restore(_cr);
    } else {
      cairo_stroke(_cr);
    }
  } else {
    cairo_set_fill_rule(_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    if (isUnbounded(op)) {
      // Exact: the shape becomes the clip, so the operator acts only under it.
      cairo_save(_cr);
      cairo_clip(_cr);
      cairo_paint(_cr);
      cairo_restore(_cr);
    } else {
      cairo_fill(_cr);
    }
  }
  cairo_new_path(_cr);
}

void CairoCanvas::drawWithEffects(const Geometry& geometry, const Paint& paint, bool stroke, bool evenOdd) {
  // A plain blur mask is built with the transform's translation snapped to a quarter pixel, so that content
  // moved by a translation (scrolled, or a retained layer moved) finds its masks again.
  struct SnapGuard {
    cairo_t* cr;
    cairo_matrix_t saved;
    bool active = false;
    void restore() {
      if (active) cairo_set_matrix(cr, &saved);
      active = false;
    }
    ~SnapGuard() { restore(); }
  } snap{_cr, {}};
  if (!paint.imageFilter && !hasImageShader(paint) && MaskCache::instance().byShape &&
      (!paint.maskFilter || paint.maskFilter->style == BlurStyle::normal)) {
    cairo_get_matrix(_cr, &snap.saved);
    cairo_matrix_t snapped = snap.saved;
    snapped.x0 = snapPhase(snapped.x0);
    snapped.y0 = snapPhase(snapped.y0);
    cairo_set_matrix(_cr, &snapped);
    snap.active = true;
  }
  cairo_matrix_t d;
  cairo_get_matrix(_cr, &d);
  double scaleX = std::hypot(d.xx, d.yx), scaleY = std::hypot(d.xy, d.yy);

  // Device-space extent of the geometry.
  cairo_new_path(_cr);
  geometry(_cr);
  double ux0, uy0, ux1, uy1;
  if (stroke) {
    setStroke(paint);
    cairo_stroke_extents(_cr, &ux0, &uy0, &ux1, &uy1);
  } else {
    cairo_set_fill_rule(_cr, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill_extents(_cr, &ux0, &uy0, &ux1, &uy1);
  }
  if (ux1 <= ux0 || uy1 <= uy0) {
    cairo_new_path(_cr);
    return;
  }
  double dx[4] = {ux0, ux1, ux0, ux1}, dy[4] = {uy0, uy0, uy1, uy1};
  double bx0 = INFINITY, by0 = INFINITY, bx1 = -INFINITY, by1 = -INFINITY;
  for (int i = 0; i < 4; ++i) {
    cairo_user_to_device(_cr, &dx[i], &dy[i]);
    bx0 = std::min(bx0, dx[i]); by0 = std::min(by0, dy[i]);
    bx1 = std::max(bx1, dx[i]); by1 = std::max(by1, dy[i]);
  }

  // Geometry far outside any surface is clamped before it becomes pixel indices.
  constexpr double kFar = 1 << 24;
  bx0 = std::clamp(bx0, -kFar, kFar); by0 = std::clamp(by0, -kFar, kFar);
  bx1 = std::clamp(bx1, -kFar, kFar); by1 = std::clamp(by1, -kFar, kFar);
  if (!(bx1 > bx0 && by1 > by0)) {
    cairo_new_path(_cr);
    return;
  }

  double sigma = paint.maskFilter && std::isfinite(paint.maskFilter->sigma) ? std::max(0.0, paint.maskFilter->sigma) : 0;
  double sx = std::min(kMaxDeviceSigma, sigma * scaleX), sy = std::min(kMaxDeviceSigma, sigma * scaleY);
  int pad = blurExtent(std::max(sx, sy)) + (paint.imageFilter ? imageFilterExtent(*paint.imageFilter, scaleX, scaleY) : 0);
  // The tolerance keeps rounding noise in the extents from moving the mask's origin (and so its key).
  constexpr double kEps = 1e-6;
  int rx0 = int(std::floor(bx0 + kEps)) - pad, ry0 = int(std::floor(by0 + kEps)) - pad;
  int rx1 = int(std::ceil(bx1 - kEps)) + pad, ry1 = int(std::ceil(by1 - kEps)) + pad;

  int cx0, cy0, cx1, cy1;
  if (!deviceClipExtents(&cx0, &cy0, &cx1, &cy1)) {
    cairo_new_path(_cr);
    return;
  }
  // A blur reaching into the clip from outside it still counts, so the clip is widened by the blur's reach.
  int ix0 = std::max(rx0, cx0 - pad), iy0 = std::max(ry0, cy0 - pad);
  int ix1 = std::min(rx1, cx1 + pad), iy1 = std::min(ry1, cy1 + pad);
  if (ix1 <= ix0 || iy1 <= iy0) {
    cairo_new_path(_cr);
    return;
  }
  bool useMask = !paint.imageFilter && !hasImageShader(paint);
  // Small masks are cached whole (independent of the clip); big ones are cut to the clip and not kept.
  bool cacheable = useMask && int64_t(rx1 - rx0) * (ry1 - ry0) <= 1024 * 1024;
  if (!cacheable) {
    rx0 = ix0; ry0 = iy0; rx1 = ix1; ry1 = iy1;
  }
  int w = rx1 - rx0, h = ry1 - ry0;
  cairo_matrix_t local = d;
  local.x0 -= rx0;
  local.y0 -= ry0;

  if (useMask) {
    std::string key;
    if (cacheable) {
      // The key is the geometry in mask pixels, plus everything else that shapes the mask.
      cairo_save(_cr);
      cairo_identity_matrix(_cr);
      cairo_path_t* p = cairo_copy_path(_cr);
      cairo_restore(_cr);
      key.reserve(size_t(p->num_data) * 8 + 64);
      key.push_back(stroke ? 's' : 'f');
      key.push_back(evenOdd ? 'e' : 'n');
      key.push_back(paint.isAntiAlias ? 'a' : 'x');
      key.push_back(char('0' + int(paint.maskFilter ? paint.maskFilter->style : BlurStyle::normal)));
      appendKey(key, sx);
      appendKey(key, sy);
      appendKey(key, w);
      appendKey(key, h);
      if (stroke) {
        for (double v : {paint.strokeWidth, d.xx, d.yx, d.xy, d.yy, paint.strokeMiterLimit}) appendKey(key, v);
        key.push_back(char('0' + int(paint.strokeCap)));
        key.push_back(char('0' + int(paint.strokeJoin)));
      }
      for (int i = 0; i < p->num_data; i += p->data[i].header.length) {
        key.push_back(char('A' + int(p->data[i].header.type)));
        for (int j = 1; j < p->data[i].header.length; ++j) {
          appendKey(key, p->data[i + j].point.x - rx0);
          appendKey(key, p->data[i + j].point.y - ry0);
        }
      }
      cairo_path_destroy(p);
    }
    cairo_new_path(_cr);
    std::shared_ptr<cairo_surface_t> mask = cacheable ? MaskCache::instance().find(key) : nullptr;
    if (!mask) {
      mask = ownSurface(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
      cairo_t* m = cairo_create(mask.get());
      cairo_set_matrix(m, &local);
      cairo_set_antialias(m, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
      geometry(m);
      cairo_set_source_rgba(m, 0, 0, 0, 1);
      if (stroke) {
        applyStroke(m, paint);
        cairo_stroke(m);
      } else {
        cairo_set_fill_rule(m, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
        cairo_fill(m);
      }
      cairo_destroy(m);
      blurMask(mask.get(), sx, sy, paint.maskFilter ? paint.maskFilter->style : BlurStyle::normal);
      if (cacheable) MaskCache::instance().put(key, mask, size_t(cairo_image_surface_get_stride(mask.get())) * h);
      else MaskCache::instance().countUncached();
    }
    snap.restore();
    setSource(paint);
    cairo_set_operator(_cr, toOperator(paint.blendMode));
    cairo_save(_cr);
    cairo_identity_matrix(_cr);
    cairo_mask_surface(_cr, mask.get(), rx0, ry0);
    cairo_restore(_cr);
    return;
  }

  // Layer route: the shape drawn in full colour offscreen, filtered, then composited.
  cairo_new_path(_cr);
  cairo_surface_t* layer = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  cairo_t* l = cairo_create(layer);
  cairo_set_matrix(l, &local);
  cairo_set_antialias(l, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  geometry(l);
  setPaintSource(l, paint);
  if (stroke) {
    applyStroke(l, paint);
    cairo_stroke(l);
  } else {
    cairo_set_fill_rule(l, evenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(l);
  }
  cairo_destroy(l);
  withPixels(layer, [&](uint8_t* data, int lw, int lh, int stride, cairo_format_t) {
    if (sx > 0 || sy > 0) gaussianBlur(data, lw, lh, stride, 4, sx, sy);
    if (paint.imageFilter) runImageFilter(*paint.imageFilter, data, lw, lh, stride, scaleX, scaleY);
  });
  cairo_save(_cr);
  cairo_identity_matrix(_cr);
  cairo_set_source_surface(_cr, layer, rx0, ry0);
  cairo_set_operator(_cr, toOperator(paint.blendMode));
  double alpha = hasImageShader(paint) ? paint.color.opacity() : 1.0;
  if (alpha >= 1.0) cairo_paint(_cr);
  else cairo_paint_with_alpha(_cr, alpha);
  cairo_restore(_cr);
  cairo_surface_destroy(layer);
}

void CairoCanvas::drawColor(Color color, BlendMode blendMode) {
  if (!canDraw()) return;
  setRgba(_cr, color);
  cairo_set_operator(_cr, toOperator(blendMode));
  cairo_paint(_cr);
}

void CairoCanvas::drawPaint(const Paint& paint) {
  if (!canDraw()) return;
  if (paint.maskFilter || paint.imageFilter) {
    double x0, y0, x1, y1;
    cairo_clip_extents(_cr, &x0, &y0, &x1, &y1);
    Paint fill = paint;
    fill.style = PaintingStyle::fill;
    drawGeometry([&](cairo_t* cr) { cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0); }, fill);
    return;
  }
  setSource(paint);
  cairo_set_operator(_cr, toOperator(paint.blendMode));
  cairo_paint(_cr);
}

void CairoCanvas::drawLine(Offset p1, Offset p2, const Paint& paint) {
  if (!checkFinite(p1.isFinite() && p2.isFinite())) return;
  drawGeometry(
      [&](cairo_t* cr) {
        cairo_move_to(cr, p1.dx, p1.dy);
        cairo_line_to(cr, p2.dx, p2.dy);
      },
      paint, true);
}

void CairoCanvas::drawRect(const Rect& rect, const Paint& paint) {
  if (!checkFinite(rect.isFinite())) return;
  if (paint.maskFilter && canDraw() && drawNineSliceShadow(_cr, RRect::fromRect(rect), paint)) return;
  drawGeometry([&](cairo_t* cr) { cairo_rectangle(cr, rect.left, rect.top, rect.width(), rect.height()); }, paint);
}

void CairoCanvas::drawRRect(const RRect& rrect, const Paint& paint) {
  if (!checkFinite(rrect.isFinite())) return;
  if (paint.maskFilter && canDraw() && drawNineSliceShadow(_cr, rrect, paint)) return;
  drawGeometry([&](cairo_t* cr) { appendRRect(cr, rrect); }, paint);
}

void CairoCanvas::drawDRRect(const RRect& outer, const RRect& inner, const Paint& paint) {
  if (!checkFinite(outer.isFinite() && inner.isFinite())) return;
  drawGeometry(
      [&](cairo_t* cr) {
        appendRRect(cr, outer);
        appendRRect(cr, inner);
      },
      paint, false, true);
}

void CairoCanvas::drawOval(const Rect& rect, const Paint& paint) {
  if (!checkFinite(rect.isFinite())) return;
  drawGeometry([&](cairo_t* cr) { appendOval(cr, rect); }, paint);
}

void CairoCanvas::drawCircle(Offset center, double radius, const Paint& paint) {
  if (!checkFinite(center.isFinite() && std::isfinite(radius))) return;
  if (radius <= 0 && paint.style == PaintingStyle::fill) return;
  drawGeometry(
      [&](cairo_t* cr) {
        appendEllipse(cr, center, std::max(0.0, radius), std::max(0.0, radius));
      },
      paint);
}

void CairoCanvas::drawArc(const Rect& rect, double startAngle, double sweepAngle, bool useCenter,
                          const Paint& paint) {
  if (!checkFinite(rect.isFinite() && std::isfinite(startAngle) && std::isfinite(sweepAngle))) return;
  Path p;
  if (useCenter) {
    p.moveTo(rect.center().dx, rect.center().dy);
    p.arcTo(rect, startAngle, sweepAngle, false);
    p.close();
  } else {
    p.addArc(rect, startAngle, sweepAngle);
  }
  drawGeometry([&](cairo_t* cr) { appendPath(cr, p); }, paint);
}

void CairoCanvas::drawPath(const Path& path, const Paint& paint) {
  if (!checkFinite(path.isFinite())) return;
  if (path.isEmpty()) return;
  drawGeometry([&](cairo_t* cr) { appendPath(cr, path); }, paint, false,
               path.fillType() == PathFillType::evenOdd);
}

void CairoCanvas::drawPoints(PointMode pointMode, const std::vector<Offset>& points, const Paint& paint) {
  for (const Offset& p : points) {
    if (!checkFinite(p.isFinite())) return;
  }
  if (points.empty()) return;
  Paint stroke = paint;
  stroke.style = PaintingStyle::stroke;
  if (pointMode == PointMode::points) {
    // A point is a round dot with round caps and a square otherwise.
    if (stroke.strokeCap == StrokeCap::butt) stroke.strokeCap = StrokeCap::square;
    drawGeometry(
        [&](cairo_t* cr) {
          for (const Offset& p : points) {
            cairo_move_to(cr, p.dx, p.dy);
            cairo_close_path(cr);
          }
        },
        stroke, true);
    return;
  }
  drawGeometry(
      [&](cairo_t* cr) {
        if (pointMode == PointMode::lines) {
          for (size_t i = 0; i + 1 < points.size(); i += 2) {
            cairo_move_to(cr, points[i].dx, points[i].dy);
            cairo_line_to(cr, points[i + 1].dx, points[i + 1].dy);
          }
        } else {
          cairo_move_to(cr, points[0].dx, points[0].dy);
          for (size_t i = 1; i < points.size(); ++i) cairo_line_to(cr, points[i].dx, points[i].dy);
        }
      },
      stroke, true);
}

void CairoCanvas::drawImage(const Image& image, Offset offset, const Paint& paint) {
  if (image.isNull()) return;
  drawImageRect(image, Rect::fromLTWH(0, 0, image.width(), image.height()),
                Rect::fromLTWH(offset.dx, offset.dy, image.width(), image.height()), paint);
}

void CairoCanvas::drawImageRect(const Image& image, const Rect& src, const Rect& dst, const Paint& paint) {
  if (image.isNull() || !checkFinite(src.isFinite() && dst.isFinite())) return;
  if (src.isEmpty() || dst.isEmpty() || !canDraw()) return;
  Image img = filteredImage(image, paint);
  cairo_pattern_t* p = cairo_pattern_create_for_surface(img.surface());
  cairo_matrix_t m;
  // Pattern space is image pixels: dst maps onto src.
  cairo_matrix_init_translate(&m, src.left, src.top);
  cairo_matrix_scale(&m, src.width() / dst.width(), src.height() / dst.height());
  cairo_matrix_translate(&m, -dst.left, -dst.top);
  cairo_pattern_set_matrix(p, &m);
  cairo_pattern_set_extend(p, CAIRO_EXTEND_PAD);
  cairo_pattern_set_filter(p, toFilter(paint.filterQuality));
  cairo_save(_cr);
  cairo_new_path(_cr);
  cairo_rectangle(_cr, dst.left, dst.top, dst.width(), dst.height());
  cairo_set_antialias(_cr, paint.isAntiAlias ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  cairo_clip(_cr);
  cairo_set_source(_cr, p);
  cairo_set_operator(_cr, toOperator(paint.blendMode));
  double alpha = paint.color.opacity();
  if (alpha >= 1.0) cairo_paint(_cr);
  else cairo_paint_with_alpha(_cr, alpha);
  cairo_restore(_cr);
  cairo_pattern_destroy(p);
}

void CairoCanvas::drawImageNine(const Image& image, const Rect& center, const Rect& dst, const Paint& paint) {
  if (image.isNull() || !checkFinite(center.isFinite() && dst.isFinite())) return;
  double iw = image.width(), ih = image.height();
  double sxs[4] = {0, std::clamp(center.left, 0.0, iw), std::clamp(center.right, 0.0, iw), iw};
  double sys[4] = {0, std::clamp(center.top, 0.0, ih), std::clamp(center.bottom, 0.0, ih), ih};
  double left = sxs[1], right = iw - sxs[2], top = sys[1], bottom = ih - sys[2];
  // Fixed edges shrink together when the destination is smaller than them.
  double fx = std::min(1.0, left + right > 0 ? dst.width() / (left + right) : 1.0);
  double fy = std::min(1.0, top + bottom > 0 ? dst.height() / (top + bottom) : 1.0);
  double dxs[4] = {dst.left, dst.left + left * fx, dst.right - right * fx, dst.right};
  double dys[4] = {dst.top, dst.top + top * fy, dst.bottom - bottom * fy, dst.bottom};
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 3; ++x) {
      Rect s = Rect::fromLTRB(sxs[x], sys[y], sxs[x + 1], sys[y + 1]);
      Rect d = Rect::fromLTRB(dxs[x], dys[y], dxs[x + 1], dys[y + 1]);
      if (!s.isEmpty() && !d.isEmpty()) drawImageRect(image, s, d, paint);
    }
  }
}

void CairoCanvas::drawPicture(const Picture& picture) {
  int count = getSaveCount();
  save();
  picture.playback(*this);
  restoreToCount(count);
}

void CairoCanvas::drawParagraph(const Paragraph& paragraph, Offset offset) {
  if (!checkFinite(offset.isFinite()) || !canDraw()) return;
  cairo_save(_cr);
  cairo_set_operator(_cr, CAIRO_OPERATOR_OVER);
  paragraph.paint(_cr, offset);
  cairo_restore(_cr);
}

void CairoCanvas::drawRecordedParagraph(const RecordedParagraph& paragraph, Offset offset) {
  if (!checkFinite(offset.isFinite()) || !canDraw()) return;
  cairo_set_operator(_cr, CAIRO_OPERATOR_OVER);
  paragraph.paint(_cr, offset);
}

void CairoCanvas::drawShadow(const Path& path, Color color, double elevation, bool transparentOccluder) {
  if (!checkFinite(path.isFinite() && std::isfinite(elevation))) return;
  if (path.isEmpty() || elevation < 0) return;
  // Two shadows as material surfaces cast them: a faint ambient one all round and a stronger key-light one
  // pushed down. An opaque occluder hides what lies under it, so that part is not drawn.
  (void)transparentOccluder;
  Paint ambient{.color = color.withAlpha(int(std::lround(color.alpha() * 0.039)))};
  Paint spot{.color = color.withAlpha(int(std::lround(color.alpha() * 0.25)))};
  if (elevation > 0) {
    ambient.maskFilter = MaskFilter::blur(BlurStyle::normal, elevation * 0.5);
    spot.maskFilter = MaskFilter::blur(BlurStyle::normal, elevation * 0.5);
  }
  drawPath(path, ambient);
  drawPath(path.shift(Offset(0, elevation * 0.5)), spot);
}

}  // namespace ui
